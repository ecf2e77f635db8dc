// Opening and checking the catalogue file: the installed empty catalogue opens, anything else is
// refused with a French message and left exactly as it was.
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CatalogueTransaction.h"
#include "PageCheckRecord.h"
#include "ProgramFolder.h"
#include "SqlProbe.h"
#include "TempCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Runs CatalogueStore on real SQLite files in temporary folders, for writing and for reading only.
// A test typically copies the empty catalogue or builds a file with makeDatabase(), opens it
// through the store, then looks at the outcome from outside: with SqlProbe, with a second store,
// or by comparing the bytes read here before and after. Later tests fill a catalogue with many
// rows, overwrite one page and follow when the store reads every page again and when its check
// record spares it that. An unreadable file gives a marker text, so it is not mistaken for an
// empty one.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Makes a SQLite file with the given statements through a connection of its own.
void makeDatabase(const QString &path, const QStringList &statements)
{
    SqlProbe maker(path, true);
    // A failed ASSERT returns from this helper alone: the remaining statements are skipped and the
    // test is marked failed, but the calling test runs on.
    for (const QString &s : statements)
        ASSERT_TRUE(maker.exec(s));
}

// The first name becomes the integer key and the others TEXT columns, so a test can rename, drop
// or swap fields by changing the list. {"Compteur", "Titre"} gives ("Compteur" INTEGER PRIMARY KEY
// AUTOINCREMENT,"Titre" TEXT). Some tests then replace a piece of this text: keep the quotes and
// spacing, since a replace that finds nothing leaves the right table in place.
QString createTable(const QStringList &fields)
{
    QStringList columns;
    for (int i = 0; i < fields.size(); ++i)
        columns << (i == 0 ? QStringLiteral("\"%1\" INTEGER PRIMARY KEY AUTOINCREMENT")
                           : QStringLiteral("\"%1\" TEXT"))
                       .arg(fields.at(i));
    return QStringLiteral("CREATE TABLE ListeMP3 (%1)").arg(columns.join(QLatin1Char(',')));
}

} // namespace

TEST(CatalogueStore, InstalledEmptyCatalogueOpensWithJournalModeDelete)
{
    QTemporaryDir dir;
    const QString path = copyEmptyCatalogue(dir);
    CatalogueStore store;
    ASSERT_TRUE(store.open(path)) << qPrintable(store.errorText());
    EXPECT_EQ(store.status(), CatalogueStore::Status::Open);
    EXPECT_TRUE(store.errorText().isEmpty());
    // WAL is a journal mode kept in the file itself, so a new connection would answer "wal" if the
    // store had left the file in it.
    SqlProbe probe(path);
    EXPECT_EQ(probe.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    EXPECT_EQ(store.rowCount(), 0);
}

TEST(CatalogueStore, AWriteAheadLogFileIsTurnedBackToASingleFile)
{
    QTemporaryDir dir;
    const QString path = copyEmptyCatalogue(dir);
    makeDatabase(path, {QStringLiteral("PRAGMA journal_mode=WAL")});
    CatalogueStore store;
    ASSERT_TRUE(store.open(path)) << qPrintable(store.errorText());
    // Closed before the probe looks, so that the answer comes from the file and not from a
    // connection still at work on it.
    store.close();
    SqlProbe probe(path);
    EXPECT_EQ(probe.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
}

TEST(CatalogueStore, PathsWithCharactersSpecialToUrisOpen)
{
    QTemporaryDir dir;
    // In a URI, '#' starts the fragment, '?' the query and "%20" stands for a space: unescaped,
    // the first name would be cut to "a b". The second has a '%' that no hexadecimal digits
    // follow.
    for (const QString &name : {QStringLiteral("a b#c?d%20é.mdb"), QStringLiteral("100%.mdb")}) {
        const QString path = copyEmptyCatalogue(dir, name);
        CatalogueStore store;
        EXPECT_TRUE(store.open(path)) << qPrintable(name) << " " << qPrintable(store.errorText());
        // The insert shows that the file was opened for writing too. With no values given, the row
        // still gets a key, which is above 0.
        EXPECT_EQ(store.insertRecord({}) > 0, true) << qPrintable(store.errorText());
    }
}

TEST(CatalogueStore, AMissingFileIsReportedAndNeverCreated)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trakola.mdb"));
    CatalogueStore store;
    EXPECT_FALSE(store.open(path));
    EXPECT_EQ(store.status(), CatalogueStore::Status::Missing);
    EXPECT_TRUE(store.errorText().contains(QStringLiteral("introuvable"))) << qPrintable(store.errorText());
    EXPECT_TRUE(store.errorText().contains(path));
    // SQLite can create an absent file when it opens it. An empty database would then stand at the
    // path and the next opening would no longer report the catalogue as missing.
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(store.isOpen());
}

TEST(CatalogueStore, AMissingFileInADataFolderThatCouldNotBeMadeReadyNamesThatCause)
{
    // The user's data folder under a home that does not exist: the message says so, rather than
    // asking for the program to be installed again.
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("absente"));
    const QString folder = home + QStringLiteral("/.local/share/trakola");
    // This call has to fail first. The store below is given nothing but a path, so the cause named
    // in its message can come only from what this attempt left behind.
    ASSERT_FALSE(ProgramFolder::seed(folder, {dir.filePath(QStringLiteral("modele.mdb"))}, nullptr, home));
    CatalogueStore store;
    EXPECT_FALSE(store.open(folder + QStringLiteral("/Trakola.mdb")));
    EXPECT_EQ(store.status(), CatalogueStore::Status::Missing);
    // The whole message is compared: %1, the folder, is used twice and %2 is the home. Giving both
    // to one arg() call fills them in a single pass, so a '%' sequence in the folder's path is not
    // taken for a place to fill.
    EXPECT_EQ(store.errorText(),
              QStringLiteral(
                  "Le catalogue « %1/Trakola.mdb » est introuvable : le dossier des données n'a pas pu être "
                  "préparé. Impossible de créer le dossier « %1 » : le dossier personnel « %2 » (HOME) "
                  "n'existe pas ; le programme ne le crée pas.")
                  .arg(folder, home));
    EXPECT_FALSE(QFileInfo::exists(home));
}

TEST(CatalogueStore, FilesThatAreNotCataloguesAreRefusedAndLeftAsTheyWere)
{
    // make writes the file at the path it is given; the store must then refuse it with this status
    // and with a message that contains inMessage, read as UTF-8.
    struct Case {
        const char *what;
        std::function<void(const QString &)> make;
        CatalogueStore::Status status;
        const char *inMessage;
    };
    QStringList rightFields = CatalogueFields::names();
    QStringList plainAnnee = rightFields;
    // Index 4 is "Année"; without its accent it is another field name.
    plainAnnee[4] = QStringLiteral("Annee");
    QStringList nineteen = rightFields;
    nineteen.removeLast();
    QStringList swapped = rightFields;
    // Indexes count from 0 and the message from 1: swapping 1 and 2 makes index 1 the first wrong
    // field, hence "champ 2" in the case below.
    swapped.swapItemsAt(1, 2);

    // The right table with one field declared otherwise.
    auto withDeclaration = [&rightFields](const QString &declared, const QString &instead) {
        // Copies are captured because declared and instead refer to strings that are gone by the
        // time the loop calls make.
        return [=](const QString &p) {
            QString sql = createTable(rightFields);
            sql.replace(declared, instead);
            makeDatabase(p, {sql});
        };
    };
    // The cases go from files without the table to tables with wrong names, a wrong number or
    // order of fields, and wrong declarations. An untyped column would convert no text in SQLite,
    // yet it is refused as well: the declaration has to be a text type.
    const std::vector<Case> cases = {
        {"text file",
         [](const QString &p) {
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write("Bonjour, je ne suis pas une base de données\n");
             // Takes the file well past the 100 bytes of an SQLite header, so it is not refused
             // merely for being short.
             f.write(QByteArray(4096, 'x'));
         },
         CatalogueStore::Status::NotACatalogue, "n'est pas un catalogue"},
        {"empty file",
         [](const QString &p) {
             // Opening for writing creates the file with no bytes. SQLite takes such a file for an
             // empty database, so the refusal comes from the absent table, which the message
             // names.
             QFile f(p);
             f.open(QIODevice::WriteOnly);
         },
         CatalogueStore::Status::NotACatalogue, "ListeMP3"},
        {"other table",
         [](const QString &p) { makeDatabase(p, {QStringLiteral("CREATE TABLE Autre (x TEXT)")}); },
         CatalogueStore::Status::NotACatalogue, "ListeMP3"},
        {"field without accent", [=](const QString &p) { makeDatabase(p, {createTable(plainAnnee)}); },
         CatalogueStore::Status::WrongFields, "Annee"},
        {"19 fields", [=](const QString &p) { makeDatabase(p, {createTable(nineteen)}); },
         CatalogueStore::Status::WrongFields, "19 champs"},
        {"fields out of order", [=](const QString &p) { makeDatabase(p, {createTable(swapped)}); },
         CatalogueStore::Status::WrongFields, "champ 2"},
        {"text key",
         withDeclaration(QStringLiteral("\"Compteur\" INTEGER PRIMARY KEY AUTOINCREMENT"),
                         QStringLiteral("\"Compteur\" TEXT")),
         CatalogueStore::Status::WrongFields, "Compteur"},
        // Text fields that would turn "007" into 7.
        {"numeric text field",
         withDeclaration(QStringLiteral("\"Taille\" TEXT"), QStringLiteral("\"Taille\" NUMERIC")),
         CatalogueStore::Status::WrongFields, "Taille"},
        {"integer text field",
         withDeclaration(QStringLiteral("\"Année\" TEXT"), QStringLiteral("\"Année\" INT")),
         CatalogueStore::Status::WrongFields, "Année"},
        {"untyped text field",
         withDeclaration(QStringLiteral("\"Emphasis\" TEXT"), QStringLiteral("\"Emphasis\"")),
         CatalogueStore::Status::WrongFields, "sans type"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Trakola.mdb"));
        c.make(path);
        // Taken after make and before the opening, so any byte the store writes while it refuses
        // the file shows in the comparison.
        const QByteArray before = bytesOf(path);
        CatalogueStore store;
        EXPECT_FALSE(store.open(path)) << c.what;
        EXPECT_EQ(store.status(), c.status) << c.what;
        EXPECT_TRUE(store.errorText().contains(QString::fromUtf8(c.inMessage)))
            << c.what << ": " << qPrintable(store.errorText());
        EXPECT_EQ(bytesOf(path), before) << c.what;
        EXPECT_FALSE(store.isOpen());
    }
}

TEST(CatalogueStore, AFolderNamedLikeTheCatalogueIsRefused)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Trakola.mdb")));
    CatalogueStore store;
    EXPECT_FALSE(store.open(dir.filePath(QStringLiteral("Trakola.mdb"))));
    // Something exists at the path, so the status is not Missing, although a folder can't be
    // opened as a database.
    EXPECT_EQ(store.status(), CatalogueStore::Status::NotACatalogue);
}

TEST(CatalogueStore, TwoConnectionsToTheSameFileWorkTogether)
{
    QTemporaryDir dir;
    const QString path = copyEmptyCatalogue(dir);
    CatalogueStore first, second;
    ASSERT_TRUE(first.open(path));
    ASSERT_TRUE(second.open(path));
    CatalogueStore::Values values;
    values[CatalogueFields::Titre] = QStringLiteral("Un");
    // Outside a transaction the insert is committed at once. The second store, opened before the
    // row existed, must see it without being opened again.
    const qint64 id = first.insertRecord(values);
    ASSERT_GT(id, 0);
    std::vector<PackedRecord> rows;
    ASSERT_TRUE(second.selectRecords(RecordFilter::everyRow(), rows)) << qPrintable(second.errorText());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].field(CatalogueFields::Titre), QStringLiteral("Un"));
}

TEST(CatalogueStore, StoresReportARowThatIsGone)
{
    QTemporaryDir dir;
    const QString path = copyEmptyCatalogue(dir);
    CatalogueStore store;
    ASSERT_TRUE(store.open(path));
    // To SQLite an UPDATE that matches no row is no error, so the store itself has to report it.
    // The message names the key that was not found.
    EXPECT_FALSE(store.updateRecord(42, {{CatalogueFields::Titre, QStringLiteral("x")}}));
    EXPECT_TRUE(store.errorText().contains(QStringLiteral("42")));
    EXPECT_TRUE(store.deleteRecord(42)); // already gone counts as removed
    store.close();
    // On a closed store the insert gives 0, which can't be mistaken for a key: automatic keys
    // start at 1 in an empty table.
    EXPECT_EQ(store.insertRecord({}), 0);
    EXPECT_FALSE(store.errorText().isEmpty());
}

TEST(CatalogueStore, TextFieldsDeclaredWithOtherTextTypesOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trakola.mdb"));
    QString sql = createTable(CatalogueFields::names());
    // SQLite gives any declared type containing CHAR, CLOB or TEXT the text affinity, and does not
    // enforce the 30. The store must therefore accept such columns and not just the exact word
    // TEXT.
    sql.replace(QStringLiteral("\"Titre\" TEXT"), QStringLiteral("\"Titre\" VARCHAR(30)"));
    sql.replace(QStringLiteral("\"Commentaire\" TEXT"), QStringLiteral("\"Commentaire\" CLOB"));
    makeDatabase(path, {sql});
    CatalogueStore store;
    EXPECT_TRUE(store.open(path)) << qPrintable(store.errorText());
    CatalogueStore::Values values;
    // A numeric column would give back "7"; the leading zeros show that the text was kept as it
    // was.
    values[CatalogueFields::Annee] = QStringLiteral("007");
    ASSERT_GT(store.insertRecord(values), 0);
    std::vector<PackedRecord> rows;
    ASSERT_TRUE(store.selectRecords(RecordFilter::everyRow(), rows));
    EXPECT_EQ(rows.at(0).field(CatalogueFields::Annee), QStringLiteral("007"));
}

namespace
{

// A catalogue of many rows (opened for writing through store).
QString manyRowCatalogue(const QTemporaryDir &dir, CatalogueStore &store)
{
    const QString path = copyEmptyCatalogue(dir);
    EXPECT_TRUE(store.open(path));
    {
        // One transaction for the 2000 rows, as a commit for each would be slow. The inner block
        // ends it before the store is closed.
        CatalogueTransaction transaction(store);
        CatalogueStore::Values values;
        for (int i = 0; i < 2000; ++i) {
            // Repeated titles make the file large: "titre 1234 " is 11 characters, 110 once
            // repeated. In all that is about 209,000 characters, some 50 pages of 4096 bytes, so
            // page 20 lies well inside.
            values[CatalogueFields::Titre] = QStringLiteral("titre %1 ").arg(i).repeated(10);
            store.insertRecord(values);
        }
        EXPECT_TRUE(transaction.commit());
    }
    // Closed so that callers can change the file from outside. If a check record was set, it
    // exists from here on.
    store.close();
    return path;
}

// Overwrites the inner page `page` (1-based) with garbage; the first page (the schema) stays sound,
// so only a check of the pages finds the damage.
void damagePage(const QString &path, int page)
{
    QFile f(path);
    // ReadWrite keeps the other pages; WriteOnly alone would empty the file first.
    EXPECT_TRUE(f.open(QIODevice::ReadWrite));
    // The page must lie inside the file, or the write would lengthen it instead of damaging it.
    // Page 20 covers bytes 77824 to 81919, so the size must be above 81920.
    EXPECT_GT(f.size(), qint64(page) * 4096);
    f.seek(qint64(page - 1) * 4096);
    f.write(QByteArray(4096, '\xa5'));
}

QString damagedCatalogue(const QTemporaryDir &dir, int page)
{
    CatalogueStore store;
    const QString path = manyRowCatalogue(dir, store);
    damagePage(path, page);
    return path;
}

} // namespace

TEST(CatalogueStore, ADamagedCatalogueIsRefusedForWritingAndLeftAsItWas)
{
    QTemporaryDir dir;
    const QString path = damagedCatalogue(dir, 20);
    const QByteArray before = bytesOf(path);
    CatalogueStore store;
    EXPECT_FALSE(store.open(path));
    EXPECT_EQ(store.status(), CatalogueStore::Status::Damaged);
    EXPECT_TRUE(store.errorText().contains(QStringLiteral("endommagé"))) << qPrintable(store.errorText());
    EXPECT_TRUE(store.errorText().contains(path));
    EXPECT_EQ(bytesOf(path), before);

    // Read only, it opens (nothing is written), and a read that meets the damage says so in French.
    ASSERT_TRUE(store.open(path, CatalogueStore::Access::ReadOnly)) << qPrintable(store.errorText());
    std::vector<PackedRecord> rows;
    // Reading every row goes through the whole table and so reaches the damaged page, which the
    // read-only opening did not look for.
    EXPECT_FALSE(store.selectRecords(RecordFilter::everyRow(), rows));
    EXPECT_EQ(store.errorText(),
              QStringLiteral("Lecture impossible : le catalogue « %1 » est endommagé").arg(path));
    EXPECT_EQ(bytesOf(path), before);
}

TEST(CatalogueStore, OpeningForReadingChangesNothingInTheFile)
{
    QTemporaryDir dir;
    const QString path = copyEmptyCatalogue(dir);
    makeDatabase(path, {QStringLiteral("PRAGMA journal_mode=WAL"),
                        QStringLiteral("INSERT INTO ListeMP3 (Titre) VALUES ('un')")});
    // Moves the row from the write-ahead log into the main file and empties the log, so that the
    // bytes taken next hold the whole catalogue.
    SqlProbe(path).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QByteArray before = bytesOf(path);
    {
        // The block closes the store before the bytes are compared, so a change made on closing
        // would show too.
        CatalogueStore store;
        ASSERT_TRUE(store.open(path, CatalogueStore::Access::ReadOnly)) << qPrintable(store.errorText());
        std::vector<PackedRecord> rows;
        ASSERT_TRUE(store.selectRecords(RecordFilter::everyRow(), rows));
        EXPECT_EQ(rows.size(), 1u);
        EXPECT_EQ(store.insertRecord({}), 0);
        EXPECT_TRUE(store.errorText().contains(QStringLiteral("lecture seule")))
            << qPrintable(store.errorText());
    }
    EXPECT_EQ(bytesOf(path), before);
    // An opening for writing would have turned the mode to "delete"; one for reading has to leave
    // it.
    EXPECT_EQ(SqlProbe(path).scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
}

TEST(CatalogueStore, AReadOfACatalogueLockedByAnotherProgramSaysItIsOccupied)
{
    QTemporaryDir dir;
    const QString path = copyEmptyCatalogue(dir);
    CatalogueStore store;
    ASSERT_TRUE(store.open(path));
    SqlProbe other(path);
    // An exclusive lock keeps readers out only outside WAL mode, and the store's opening for
    // writing has put the file in "delete" mode.
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    std::vector<PackedRecord> rows;
    EXPECT_FALSE(store.selectRecords(RecordFilter::everyRow(), rows)); // after the busy timeout
    EXPECT_EQ(store.errorText(),
              QStringLiteral("Lecture impossible : le catalogue « %1 » est occupé par un autre "
                             "programme ; réessayez dans un instant")
                  .arg(path));
    other.exec(QStringLiteral("ROLLBACK"));
}

namespace
{

// The file's modification and access times.
struct timespec modificationTime(const QString &path)
{
    struct stat st {
    };
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mtim;
}

void setModificationTime(const QString &path, const struct timespec &when)
{
    // The first entry is the access time, the second the modification time; both get the same
    // value. The call itself still moves the file's change time, which can't be set this way.
    const struct timespec times[2] = {when, when};
    EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

// With a check record, an opening for writing reads every page only when the file is not as this
// program left it; whatever else changed it since is checked, and a damaged file is still refused.
TEST(CatalogueStore, TheCheckRecordSparesOnlyTheCheckOfAFileLeftAsItWas)
{
    // between acts on a closed catalogue whose check record has just been written. checked is what
    // pagesChecked() must answer after the next opening, and damaged says that this opening must
    // fail.
    struct Case {
        const char *name;
        std::function<void(CatalogueStore &store, const QString &path, const QString &record)> between;
        bool checked;
        bool damaged = false;
    };
    auto insertElsewhere = [](const QString &path) {
        // Goes round the store, so the store has no part in this write and must not count it as
        // its own.
        SqlProbe(path).exec(QStringLiteral("INSERT INTO ListeMP3 (Titre) VALUES ('ailleurs')"));
    };
    const Case cases[] = {
        {"left alone", [](CatalogueStore &, const QString &, const QString &) {}, false},
        {"rows stored by the program itself",
         [](CatalogueStore &store, const QString &path, const QString &) {
             ASSERT_TRUE(store.open(path));
             CatalogueStore::Values values;
             values[CatalogueFields::Titre] = QStringLiteral("nouvelle");
             EXPECT_GT(store.insertRecord(values), 0);
             store.close();
         },
         false},
        {"written by another program",
         [&](CatalogueStore &, const QString &path, const QString &) { insertElsewhere(path); }, true},
        {"written by another connection while the program had it open",
         [&](CatalogueStore &store, const QString &path, const QString &) {
             // The store opens a file that is as it left it, then another connection writes. On
             // closing, the store must not record the new state as its own, or the next opening
             // would skip the check.
             ASSERT_TRUE(store.open(path));
             insertElsewhere(path);
             store.close();
         },
         true},
        {"record missing",
         [](CatalogueStore &, const QString &, const QString &record) { QFile::remove(record); }, true},
        {"record of another file",
         [](CatalogueStore &, const QString &path, const QString &) {
             const QString other = path + QStringLiteral(".copie");
             ASSERT_TRUE(QFile::copy(path, other));
             ASSERT_TRUE(QFile::remove(path));
             ASSERT_TRUE(QFile::rename(other, path)); // same bytes and size, another file
         },
         true},
        {"page damaged, modification time put back",
         [](CatalogueStore &, const QString &path, const QString &) {
             // The size is the same and the modification time is put back, so neither gives the
             // damage away; the write must be noticed by something else.
             const struct timespec before = modificationTime(path);
             damagePage(path, 20);
             setModificationTime(path, before);
         },
         true, true},
        {"page damaged while the program had it open",
         [](CatalogueStore &store, const QString &path, const QString &) {
             // This opening succeeds because the record still fits the file. The damage comes
             // after it, so closing must not write a record that vouches for the damaged file.
             ASSERT_TRUE(store.open(path));
             damagePage(path, 20);
             std::vector<PackedRecord> rows;
             EXPECT_FALSE(store.selectRecords(RecordFilter::everyRow(), rows)); // the damage is met
             store.close();
         },
         true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("Trakola.mdb-sain"));
        CatalogueStore store;
        // Set before the catalogue is made, so the first opening finds no record, checks the pages
        // and leads to the record being written. pagesChecked() still tells of that opening after
        // the store is closed.
        store.setCheckRecord(record);
        const QString path = manyRowCatalogue(dir, store);
        EXPECT_TRUE(store.pagesChecked()); // no record yet
        ASSERT_TRUE(QFile::exists(record));

        c.between(store, path, record);
        const QByteArray before = bytesOf(path);
        EXPECT_EQ(store.open(path), !c.damaged) << qPrintable(store.errorText());
        EXPECT_EQ(store.pagesChecked(), c.checked);
        if (c.damaged) {
            EXPECT_EQ(store.status(), CatalogueStore::Status::Damaged);
            EXPECT_TRUE(store.errorText().contains(QStringLiteral("endommagé")))
                << qPrintable(store.errorText());
            EXPECT_EQ(bytesOf(path), before);
            // Had the refusal left a record, this second opening would skip the check and accept
            // the damaged file.
            EXPECT_FALSE(store.open(path)); // and again: a refused file leaves no record behind
            EXPECT_TRUE(store.pagesChecked());
            // The steps below need a catalogue that opens.
            continue;
        }
        store.close();
        // Nothing touched the file since the last close, so the record written then must be
        // enough, even where the opening before had to check.
        ASSERT_TRUE(store.open(path)); // checked once, it is known sound again
        EXPECT_FALSE(store.pagesChecked());
    }
}

// The record is written beside the catalogue through a hidden file and a rename: a link at its name
// is replaced itself and its target left as it was; a record that is a link is not believed.
TEST(CatalogueStore, TheCheckRecordIsNeverWrittenThroughALink)
{
    QTemporaryDir dir;
    const QString record = dir.filePath(QStringLiteral("Trakola.mdb-sain"));
    const QString victim = dir.filePath(QStringLiteral("autre-fichier"));
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("le contenu d'un autre fichier\n");
    }
    CatalogueStore store;
    // Made before setCheckRecord(), so that the name of the record is still free for the link.
    const QString path = manyRowCatalogue(dir, store); // no record: writes none
    ASSERT_FALSE(QFileInfo::exists(record));
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(record).constData()), 0);
    store.setCheckRecord(record);

    ASSERT_TRUE(store.open(path)) << qPrintable(store.errorText());
    EXPECT_TRUE(store.pagesChecked());
    store.close();
    EXPECT_EQ(bytesOf(victim), QByteArray("le contenu d'un autre fichier\n"));
    const QFileInfo written(record);
    EXPECT_FALSE(written.isSymLink());
    EXPECT_TRUE(written.isFile());
    // After the close the record holds exactly the state that stateOf() computes for the catalogue
    // as it is now.
    EXPECT_EQ(bytesOf(record), PageCheckRecord::stateOf(path));

    // A record that is a link to a file holding the very state: not believed, the pages are checked.
    ASSERT_EQ(::rename(QFile::encodeName(record).constData(), QFile::encodeName(victim).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), QFile::encodeName(record).constData()), 0);
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.pagesChecked());
    store.close();
    // The temporary name starts with a dot, so QDir::Hidden is needed to see it. None may stay
    // behind once the rename is done.
    EXPECT_TRUE(QDir(dir.path())
                    .entryList({QStringLiteral(".Trakola.mdb-sain.*")}, QDir::Hidden | QDir::Files)
                    .isEmpty());
}

// Without a check record (the command line), every opening for writing checks every page.
TEST(CatalogueStore, WithoutACheckRecordEveryOpeningForWritingChecksThePages)
{
    QTemporaryDir dir;
    CatalogueStore store;
    const QString path = manyRowCatalogue(dir, store);
    // Two rounds, because the second opens a file that the store itself has just checked and
    // closed; with no record to go by, it checks again.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(store.open(path));
        EXPECT_TRUE(store.pagesChecked());
        store.close();
    }
    ASSERT_TRUE(store.open(path, CatalogueStore::Access::ReadOnly));
    // The answer is about the latest opening: it was true after the loop and goes back to false,
    // as reading only does not check the pages.
    EXPECT_FALSE(store.pagesChecked());
}

TEST(CatalogueStore, TheSchemaCannotCallTheProgramsOwnFunctions)
{
    // An index whose expression calls LIKE, the case-blind one the program installs: the schema of
    // a file from someone else may not run it (trusted_schema off), so the store refuses the row.
    QTemporaryDir dir;
    const QString path = copyEmptyCatalogue(dir);
    // Created through the probe's own connection while the table is empty, so no row has to be
    // indexed yet.
    ASSERT_TRUE(SqlProbe(path).exec(QStringLiteral("CREATE INDEX appel ON ListeMP3 (Titre LIKE 'a%')")));
    CatalogueStore store;
    // Opening succeeds because the expression is not run until a row has to be indexed; the insert
    // below is what needs it.
    ASSERT_TRUE(store.open(path)) << qPrintable(store.errorText());
    CatalogueStore::Values values;
    values[CatalogueFields::Titre] = QStringLiteral("Été");
    EXPECT_EQ(store.insertRecord(values), 0);
    EXPECT_FALSE(store.errorText().isEmpty());
    store.close();
    // Counted from another connection after the close, to show that the refused row did not reach
    // the file in part.
    EXPECT_EQ(SqlProbe(path).column(QStringLiteral("SELECT count(*) FROM ListeMP3")),
              QStringList{QStringLiteral("0")});
}
