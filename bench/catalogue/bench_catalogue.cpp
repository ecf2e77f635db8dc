// trakola-bench-catalogue: timings of the catalogue core on a large catalogue, each printed next to a
// reference run made in the same go.
//
//   trakola-bench-catalogue make FILE ROWS     fills a copy of the empty catalogue with ROWS rows
//                                              (deterministic, realistic texts), in one transaction
//   trakola-bench-catalogue measure FILE       open / sort / keyword query timings and memory
//   trakola-bench-catalogue textorder ROWS     the text order of ROWS generated rows, column by
//                                              column: the hand-built key tables against the
//                                              collator's own keys, one per distinct text
#include "BenchDriver.h"
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CatalogueTransaction.h"
#include "KeywordSearch.h"
#include "RecordSet.h"
#include "TextOrder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStringList>
#include <QVariant>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{

// A small seeded generator: the state moves on by a fixed step, wrapping at 64 bits, and each
// result is a mix of that state. The sequence depends on the seed alone, which is what makes the
// generated catalogue repeatable.
struct Rng {
    quint64 s;
    quint64 next()
    {
        quint64 z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A value from 0 to n - 1; n must be above zero, since it is the divisor.
    int below(int n) { return int(next() % quint64(n)); }
};

// phrase() draws an index modulo the length of this table, so adding, removing or moving a word
// changes the texts generated from a given seed.
const char *words[] = {"amour", "nuit",  "Été",     "soleil",  "Love",    "the",    "night", "cœur",
                       "rêve",  "ville", "Dance",   "océan",   "Paris",   "blue",   "rock",  "étoile",
                       "song",  "vie",   "noir",    "lumière", "Zébulon", "ange",   "fête",  "road",
                       "fire",  "éclat", "mémoire", "hier",    "demain",  "silence"};
// rowValues() draws from this table with a literal 10, so its length has to stay in step with that
// number.
const char *genres[] = {"Rock",  "Pop",    "Jazz",    "Classical", "Other",
                        "Metal", "Techno", "Chanson", "Blues",     "Funk"};
// Drawn with a literal 4 in rowValues(), which must match the number of entries here.
const char *modes[] = {"44100Hz Joint Stereo", "44100Hz Stereo", "48000Hz Single Channel",
                       "22050Hz Dual Channel"};

// Joins minWords to maxWords words, both bounds included, with spaces. minWords must be at least
// 1, because the first character is accessed without a check for an empty text. It uses one draw
// for the count, one per word and one for the capital.
QString phrase(Rng &r, int minWords, int maxWords)
{
    const int n = minWords + r.below(maxWords - minWords + 1);
    QStringList parts;
    for (int i = 0; i < n; ++i)
        parts << QString::fromUtf8(words[r.below(int(std::size(words)))]);
    QString s = parts.join(QLatin1Char(' '));
    if (r.below(3) == 0)
        s[0] = s[0].toUpper();
    // The cut counts UTF-16 units, not words, so a long phrase can end in the middle of a word or
    // on a space.
    return s.left(30);
}

// The 19 text fields (positions 1..19) of row i, deterministic for a given generator state.
std::array<QVariant, 19> rowValues(Rng &r, int i)
{
    static const QLocale fr(QLocale::French, QLocale::France);
    // The order of the draws is part of the result: these three run left to right, and so do those
    // in the braced list below. A draw added, dropped or moved changes the values that follow it,
    // in this row and in the later ones.
    const QString titre = phrase(r, 1, 5), artiste = phrase(r, 1, 3), album = phrase(r, 1, 4);
    const int seconds = 30 + r.below(900);
    // Gives multiples of 16 from 64 to 208.
    const int kbps = (4 + r.below(10)) * 16;
    // One kbit/s is 1000 / 8 = 125 bytes per second. 200 s at 128 kbit/s make 3,200,000 bytes,
    // which the size field below rounds to two decimals and writes as "3,05 Mo".
    const qint64 bytes = qint64(seconds) * kbps * 125;
    // A string variant holding a null QString: toString() hands back a null text, which
    // textOrder() tells apart from an empty one through isNull().
    const QVariant null(QMetaType::fromType<QString>());
    return {
        titre,
        artiste,
        album,
        QString::number(1960 + r.below(65)),
        QString::fromUtf8(genres[r.below(10)]),
        r.below(4) ? QString() : phrase(r, 1, 3),
        QStringLiteral("/home/moi/Musique/%1/%2 - %3.mp3").arg(artiste, album, titre),
        QStringLiteral("CD %1").arg(1 + i / 250),
        fr.toString(qRound64(bytes / 1048576.0 * 100) / 100.0, 'g', 15) + QStringLiteral(" Mo"),
        QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0')),
        QStringLiteral("MPEG 3.0 layer 1"),
        QStringLiteral("%1kbit, %2 frames").arg(kbps).arg(seconds * 38),
        null,
        null,
        QString::fromUtf8(modes[r.below(4)]),
        r.below(5) ? QStringLiteral("Faux") : QStringLiteral("Vrai"),
        QStringLiteral("Faux"),
        r.below(2) ? QStringLiteral("Vrai") : QStringLiteral("Faux"),
        QStringLiteral("None"),
    };
}

// Returns 0 once the commit has succeeded and 1 on the first failure. The commit is reached only
// after the last row has gone in, so a failed insertion ends the run without it.
int make(const QString &file, int rows)
{
    CatalogueStore store;
    if (!store.open(file)) {
        std::fprintf(stderr, "%s\n", qPrintable(store.errorText()));
        return 1;
    }
    CatalogueTransaction transaction(store);
    // The same seed as in textOrder(), so row i holds the same values in both commands.
    Rng r{20240601};
    for (int i = 0; i < rows; ++i) {
        const std::array<QVariant, 19> fields = rowValues(r, i);
        // Slots 1 to 19 are filled from fields 0 to 18; slot 0 is not set here.
        CatalogueStore::Values values;
        for (int k = 0; k < 19; ++k)
            values[size_t(k) + 1] = fields[size_t(k)].toString();
        if (store.insertRecord(values) <= 0) {
            std::fprintf(stderr, "insert: %s\n", qPrintable(store.errorText()));
            return 1;
        }
    }
    if (!transaction.commit()) {
        std::fprintf(stderr, "commit: %s\n", qPrintable(store.errorText()));
        return 1;
    }
    std::printf("%d lignes écrites dans %s\n", rows, qPrintable(file));
    return 0;
}

using Bench::bestOf;
using Bench::rssKiB;

// Times the sqlite3 command as a whole process, its start included, with the rows sent to the null
// device. The statement is passed as an argument of its own, without a shell, so its quotes need
// no escaping. The wait has no time limit, as a large table can take long.
double sqlite3Ms(const QString &file, const QString &statement)
{
    return bestOf(3, [&] {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, statement});
        p.waitForFinished(-1);
    });
}

int measure(const QString &file)
{
    CatalogueStore store;
    if (!store.open(file)) {
        std::fprintf(stderr, "%s\n", qPrintable(store.errorText()));
        return 1;
    }
    // The table's size, read on a connection of the benchmark's own.
    qint64 rows = 0, textBytes = 0;
    {
        // The cast to BLOB makes LENGTH count bytes rather than characters: "É" counts 2 in UTF-8,
        // not 1. SUM gives NULL when it meets no value other than NULL, and one NULL term would
        // make the whole addition NULL, hence the COALESCE on each field.
        QStringList lengths;
        for (int i = 1; i < CatalogueFields::Count; ++i)
            lengths << QStringLiteral("COALESCE(SUM(LENGTH(CAST(%1 AS BLOB))),0)")
                           .arg(CatalogueFields::quoted(i));
        // The connection and its statement live in this block only, so they are closed before the
        // timings start.
        SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement q(db, QStringLiteral("SELECT COUNT(*), %1 FROM ListeMP3")
                                    .arg(lengths.join(QLatin1Char('+')))
                                    .toStdString());
        // An aggregate query without GROUP BY yields exactly one row, even on an empty table, so
        // one step is enough.
        q.executeStep();
        rows = q.getColumn(0).getInt64();
        textBytes = q.getColumn(1).getInt64();
    }
    std::printf("catalogue : %lld lignes, %.1f Mo de texte\n", rows, textBytes / 1048576.0);

    // Opening for writing checks every page first (PRAGMA quick_check); opening for reading does not.
    {
        // A store apart from the one used by the rest of the function. The cost of the check is
        // taken as the difference between the two ways of opening the same file.
        CatalogueStore probe;
        const double readOnlyMs = bestOf(3, [&] { probe.open(file, CatalogueStore::Access::ReadOnly); });
        const double checkedMs = bestOf(3, [&] { probe.open(file); });
        std::printf(
            "ouverture en écriture, pages contrôlées : %8.1f ms   (ouverture en lecture seule : %6.1f ms)   "
            "coût du contrôle %.1f ms\n",
            checkedMs, readOnlyMs, checkedMs - readOnlyMs);
    }

    // Opening: reading the whole table into the record set, against the sqlite3 command reading it.
    const double refOpen = sqlite3Ms(file, QStringLiteral("SELECT * FROM ListeMP3"));
    RecordSet records;
    const double openMs = bestOf(3, [&] { records.open(&store); });
    std::printf(
        "ouverture du jeu d'enregistrements : %8.1f ms   (sqlite3 SELECT * : %8.1f ms)   rapport %.2f\n",
        openMs, refOpen, openMs / refOpen);

    // The set is closed before the first reading of the resident memory, so that the growth up to
    // the second reading comes from opening it again. The readings are in KiB: divided by 1024
    // they give the Mo printed, multiplied by 1024 the bytes compared with the text.
    records.close();
    const long before = rssKiB();
    records.open(&store);
    const long after = rssKiB();
    std::printf(
        "mémoire du jeu ouvert : %.1f Mo comptés, %.1f Mo de RSS en plus ; texte de la table %.1f Mo ; "
        "rapport %.2f (comptés) / %.2f (RSS)\n",
        records.memoryBytes() / 1048576.0, (after - before) / 1024.0, textBytes / 1048576.0,
        double(records.memoryBytes()) / double(textBytes), (after - before) * 1024.0 / double(textBytes));

    // Sorting by each field, against std::sort of the same strings.
    double worst = 0;
    QString worstField;
    for (int position = 1; position < CatalogueFields::Count; ++position) {
        if (position == CatalogueFields::Frames || position == CatalogueFields::Taux)
            continue;
        const QString field = CatalogueFields::name(position);
        // The field's texts are copied in the order of the rows, before this field is sorted. The
        // reference then compares plain bytes, with no rule of language or case.
        std::vector<std::string> column;
        column.reserve(size_t(records.storedCount()));
        for (int row = 0; row < records.storedCount(); ++row) {
            bool null = true;
            const std::string_view v = records.recordAt(row).utf8(position, &null);
            column.emplace_back(v);
        }
        // Starting values above any real time, so the first run replaces them.
        double ref = 1e99, sortMs = 1e99;
        for (int run = 0; run < 3; ++run) {
            std::vector<std::string> copy = column; // in store order, as the record set starts
            QElapsedTimer t;
            t.start();
            std::sort(copy.begin(), copy.end());
            ref = std::min(ref, t.nsecsElapsed() / 1e6);
            // This call comes before the clock is restarted, so only the sort by the field is
            // counted.
            records.Sort(QString());
            t.restart();
            records.Sort(field);
            sortMs = std::min(sortMs, t.nsecsElapsed() / 1e6);
        }
        // Above 1 the record set is slower than the reference: 30 ms against 20 ms gives 1.50. The
        // highest ratio is kept with its field for the closing line.
        const double ratio = sortMs / ref;
        if (ratio > worst) {
            worst = ratio;
            worstField = field;
        }
        std::printf("tri par %-12s : %8.1f ms   (std::sort des mêmes textes : %7.1f ms)   rapport %.2f\n",
                    qPrintable(field), sortMs, ref, ratio);
    }
    std::printf("tri : rapport le plus élevé %.2f (%s)\n", worst, qPrintable(worstField));

    // Keyword queries on the search engine's own connection, against sqlite3 with its built-in LIKE.
    KeywordSearch search;
    search.open(file);
    // Each typed keyword is paired by hand with the LIKE pattern for the reference: "*" becomes
    // "%", and a keyword without a star gets a "%" at its end, as "a" gives "A%".
    struct Query {
        const char *field, *typed, *sqlPattern;
    } queries[] = {{"Titre", "a", "A%"},
                   {"Titre", "*nuit*", "%NUIT%"},
                   {"Artiste", "été", "ÉTÉ%"},
                   {"Genre", "*", "%"},
                   {"Nom_Archive", "cd 1*", "CD 1%"}};
    for (const Query &query : queries) {
        std::vector<PackedRecord> found;
        const double ms = bestOf(
            3, [&] { search.run(QString::fromUtf8(query.field), QString::fromUtf8(query.typed), found); });
        // Both texts go in through a single arg() call, so the "%" signs of the pattern are not
        // searched for place markers. SQLite's built-in LIKE ignores case for ASCII letters only,
        // so "ÉTÉ%" does not match "été"; the times are compared here, not the rows found.
        const double ref =
            sqlite3Ms(file, QStringLiteral("SELECT * FROM ListeMP3 WHERE \"%1\" LIKE '%2' ORDER BY \"%1\"")
                                .arg(QString::fromUtf8(query.field), QString::fromUtf8(query.sqlPattern)));
        std::printf("recherche %-11s « %-6s » : %7zu lignes %8.1f ms   (sqlite3, LIKE intégré : %8.1f ms)   "
                    "rapport %.2f\n",
                    query.field, query.typed, found.size(), ms, ref, ms / ref);
    }
    return 0;
}

// The text order on generated columns: titles, artists, paths (with the short music folder of the
// catalogue maker and with a long one and track numbers), sizes, years, and two columns that
// repeat their values.
int textOrder(int rows)
{
    // texts and nulls run in parallel, one entry per row. A null text becomes zero bytes in UTF-8,
    // just like an empty one, so the flag is what keeps them apart.
    struct Column {
        const char *name;
        std::vector<QByteArray> texts;
        std::vector<bool> nulls;
    };
    std::vector<Column> columns = {{"Titre", {}, {}},       {"Artiste", {}, {}},    {"Nom_Fichier", {}, {}},
                                   {"chemin long", {}, {}}, {"Taille", {}, {}},     {"Année", {}, {}},
                                   {"Genre", {}, {}},       {"Commentaire", {}, {}}};
    // Entry c belongs to columns[c], so both lists must keep the same order. Field positions start
    // at 1 and the generated values at 0, hence the - 1 below; a position of -1 marks the long
    // path, which is built here.
    const int positions[] = {CatalogueFields::Titre,       CatalogueFields::Artiste,
                             CatalogueFields::Nom_Fichier, -1,
                             CatalogueFields::Taille,      CatalogueFields::Annee,
                             CatalogueFields::Genre,       CatalogueFields::Commentaire};
    Rng r{20240601};
    for (int i = 0; i < rows; ++i) {
        const std::array<QVariant, 19> values = rowValues(r, i);
        for (size_t c = 0; c < columns.size(); ++c) {
            QString text;
            if (positions[c] < 0) {
                // The first arg() call fills %1 and %2 together; each later one takes the lowest
                // marker left, so the track number goes to %3 and the title to %4. Track numbers
                // run from 01 to 20 and start again.
                text =
                    QStringLiteral("/media/moi/Disque externe/Musique/Collection complète/%1/%2/%3 - %4.mp3")
                        .arg(values[CatalogueFields::Artiste - 1].toString(),
                             values[CatalogueFields::Album - 1].toString())
                        .arg(1 + i % 20, 2, 10, QLatin1Char('0'))
                        .arg(values[CatalogueFields::Titre - 1].toString());
            } else {
                text = values[size_t(positions[c] - 1)].toString();
            }
            columns[c].texts.push_back(text.toUtf8());
            columns[c].nulls.push_back(text.isNull());
        }
    }
    std::printf("ordre des textes, %d lignes, meilleur de 5 :\n", rows);
    double tablesTotal = 0, keysTotal = 0;
    for (const Column &column : columns) {
        // These views borrow the bytes held by column.texts, which must neither change nor go away
        // while they are in use.
        const std::vector<std::string_view> texts(column.texts.begin(), column.texts.end());
        std::unordered_set<std::string_view> distinct;
        for (size_t i = 0; i < texts.size(); ++i)
            if (!column.nulls[i])
                distinct.insert(texts[i]);
        std::vector<int> byTables, byKeys;
        // A new TextOrder is built inside every timed run, so its construction counts in both
        // measures and nothing held in the object passes from one run to the next.
        const double tablesMs = bestOf(5, [&] { byTables = TextOrder().ranks(texts, column.nulls); });
        const double keysMs = bestOf(5, [&] { byKeys = TextOrder().collatorRanks(texts, column.nulls); });
        tablesTotal += tablesMs;
        keysTotal += keysMs;
        // This ratio is the reference over the tables, the reverse of those in measure(): 40 ms
        // for the keys against 10 ms for the tables prints 4.00. Differing ranks are flagged at
        // the end of the line and do not alter the exit status.
        std::printf(
            "  %-12s %7zu textes distincts : tables %8.1f ms   clés du collateur %8.1f ms   rapport %.2f%s\n",
            column.name, distinct.size(), tablesMs, keysMs, keysMs / tablesMs,
            byTables == byKeys ? "" : "   (ORDRES DIFFÉRENTS)");
    }
    // The ratio of the summed times, not the mean of the column ratios, so slow columns weigh
    // more.
    std::printf("  total : tables %.1f ms, clés du collateur %.1f ms, rapport %.2f\n", tablesTotal, keysTotal,
                keysTotal / tablesTotal);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Set before any command runs, so that code relying on the default locale works in French
    // whatever the system's settings.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QStringList args = app.arguments().mid(1);
    // toInt() gives 0 for a text that is not a number, in which case no row is generated.
    if (args.size() == 3 && args.at(0) == QLatin1String("make"))
        return make(args.at(1), args.at(2).toInt());
    if (args.size() == 2 && args.at(0) == QLatin1String("measure"))
        return measure(args.at(1));
    if (args.size() == 2 && args.at(0) == QLatin1String("textorder"))
        return textOrder(args.at(1).toInt());
    std::fprintf(
        stderr,
        "Utilisation : trakola-bench-catalogue make FICHIER LIGNES | measure FICHIER | textorder LIGNES\n");
    // Status 2 is kept for a wrong command line; a command that fails returns 1.
    return 2;
}
