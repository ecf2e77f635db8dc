// trakola-cli duplicates [--catalogue F] [--by audio|tags] [--json]: the groups of catalogue rows
// that are the same piece (CatalogueDuplicates): by tags, the same title and artist as the keyword
// search compares them and durations within 2 s; by audio, the same audio hash in the rows' file
// states. Text: each group's rows as list writes them, a blank line between groups, then the count;
// JSON: an array of groups, each an array of rows.
#include "Commands.h"

#include "CatalogueDuplicates.h"
#include "CatalogueStore.h"
#include "CatalogueSupport.h"
#include "CliSupport.h"
#include "CommandLine.h"
#include "RecordText.h"
#include "StdoutWriter.h"

#include <QTextStream>

#include <cstdio>
#include <unistd.h>

namespace
{

// Groups catalogue rows judged to be the same piece and writes the groups as text or JSON. The
// command settles its options first, loads the rows into memory, passes them to
// CatalogueDuplicates and walks the groups it returns. Those groups hold pointers to records, not
// copies, so the row vector has to stay alive and unchanged until the last one is written. The
// store is opened read-only.
QString usage()
{
    return QStringLiteral(
        "Utilisation : trakola-cli duplicates [--catalogue FICHIER] [--by audio|tags] [--json]\n"
        "  Les groupes de lignes du catalogue qui sont le même morceau.\n"
        "  --catalogue F    le catalogue (par défaut Trakola.mdb dans le dossier du programme)\n"
        "  --by tags        même titre et même artiste (casse et forme des accents ignorées, comme la\n"
        "                   recherche par mot-clé) et durées à 2 secondes près (par défaut)\n"
        "  --by audio       même contenu audio (tags exclus), d'après l'empreinte que l'ajout garde\n"
        "                   pour chaque fichier lu depuis la première mise à jour (add --update)\n"
        "  --json           un tableau JSON de groupes, chacun un tableau de lignes\n");
}

} // namespace

int cmdDuplicates(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    line.addValueOption(QStringLiteral("catalogue"));
    line.addValueOption(QStringLiteral("by"));
    line.addFlag(QStringLiteral("json"));
    // A value is the exit code of a run that ends at parsing and is passed on as it is.
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    if (!line.positional().isEmpty())
        return line.usageError(QStringLiteral("Argument en trop : ") + line.positional().first());
    const QString by = line.value(QStringLiteral("by"), QStringLiteral("tags"));
    // Checked before the store is opened. The code below tests only for "audio" and takes
    // everything else as tags, so a new mode has to be added here and in those tests.
    if (by != QLatin1String("tags") && by != QLatin1String("audio"))
        return line.usageError(
            QStringLiteral("--by attend audio ou tags, pas « %1 ».").arg(CliSupport::terminalSafe(by)));

    CatalogueStore store;
    if (!CliSupport::openCatalogue(store,
                                   line.value(QStringLiteral("catalogue"), CatalogueStore::defaultPath()),
                                   CatalogueStore::Access::ReadOnly))
        return 1;
    std::vector<PackedRecord> rows;
    QHash<qint64, FileState> states;
    // File states are loaded only for "audio". The short circuit stops at the first selection that
    // fails, so errorText() is read right after it.
    if (!store.selectRecords(RecordFilter::everyRow(), rows) ||
        (by == QLatin1String("audio") && !store.selectFileStates(states))) {
        QTextStream(stderr) << store.errorText() << "\n";
        return 1;
    }
    // A notice, not a failure: it goes to stderr and the run goes on, so stdout still gets a
    // complete result.
    if (by == QLatin1String("audio") && states.isEmpty())
        QTextStream(stderr)
            << "Ce catalogue ne garde encore l'empreinte audio d'aucun fichier : lancez d'abord "
               "trakola-cli add --update sur les dossiers de la musique.\n";
    const CatalogueDuplicates::Groups groups = by == QLatin1String("audio")
                                                   ? CatalogueDuplicates::byAudio(rows, states)
                                                   : CatalogueDuplicates::byTags(rows);

    if (line.isSet(QStringLiteral("json"))) {
        out.append('[');
        for (size_t g = 0; g < groups.size(); ++g) {
            // The separator goes before each element, so none trails: group 0 opens with "\n[",
            // group 1 with ",\n[".
            out.append(g ? ",\n[" : "\n[");
            for (size_t r = 0; r < groups[g].size(); ++r) {
                out.append(r ? ",\n " : "\n ");
                RecordText::appendJson(out.buffer(), *groups[g][r]);
            }
            out.append("\n]");
            out.flushIfFull();
        }
        // Without groups the opening bracket is closed at once, giving "[]".
        out.append(groups.empty() ? "]\n" : "\n]\n");
        return 0;
    }
    const bool terminal = ::isatty(STDOUT_FILENO);
    size_t inGroups = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (g)
            out.append('\n');
        for (const PackedRecord *row : groups[g])
            RecordText::appendTsv(out.buffer(), *row, terminal);
        // Totals rows over the groups: one of 2 and one of 3 are counted as 2 groups, 5 rows.
        inGroups += groups[g].size();
        out.flushIfFull();
    }
    if (!groups.empty())
        out.append('\n');
    out.appendLine(CliSupport::counted(qint64(groups.size()), "groupe de doublons", "groupes de doublons") +
                   QStringLiteral(" (") + CliSupport::counted(qint64(inGroups), "ligne", "lignes") +
                   QLatin1Char(')'));
    // Finding duplicates is a normal result, so the exit code is 0 with or without groups.
    return 0;
}
