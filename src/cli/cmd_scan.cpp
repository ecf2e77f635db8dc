// trakola-cli scan [--no-recursive] [--folders] [--null] DIR
// Prints the full path of every MP3 file in the order of the search window's file list (with
// --folders: the searched folders in the order of its folder list), one per line (with --null:
// each followed by a NUL byte instead, for names that hold a line break). On a terminal, control
// characters in names are shown escaped.
#include "Commands.h"

#include "CliSupport.h"
#include "CommandLine.h"
#include "Mp3Search.h"
#include "PathPrinter.h"
#include "SearchResultLists.h"
#include "StdoutWriter.h"

namespace
{

QString usage()
{
    return QStringLiteral(
        "Utilisation : trakola-cli scan [--no-recursive] [--folders] [--null] DOSSIER\n"
        "  --no-recursive   sans les sous-dossiers\n"
        "  --folders        les dossiers parcourus au lieu des fichiers\n"
        "  --null           chaque chemin suivi d'un octet nul au lieu d'un saut de ligne\n");
}

// The search result lists that print each file as soon as the search adds it (the file list only
// ever grows at its end, folder after folder) instead of keeping it: only the folders and the
// number of files are kept.
class PrintingLists : public SearchResultLists
{
public:
    PrintingLists(StdoutWriter &out, PathPrinter *printer) : m_out(out), m_printer(printer) {}

    void clearResults() override
    {
        SearchResultLists::clearResults();
        m_files = 0;
    }
    void addFiles(const QStringList &names, const QString &folderWithSlash) override
    {
        m_files += int(names.size());
        if (!m_printer)
            return;
        m_printer->printAll(folderWithSlash, names);
        m_out.flushIfFull();
    }
    int fileCount() const override { return m_files; }

private:
    StdoutWriter &m_out;
    PathPrinter *m_printer; // null: the files are not printed
    int m_files = 0;
};

} // namespace

int cmdScan(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    line.addFlag(QStringLiteral("no-recursive"));
    line.addFlag(QStringLiteral("folders"));
    line.addFlag(QStringLiteral("null"));
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    if (line.positional().size() != 1)
        return line.usageError();
    const QString start = CliSupport::existingFolder(line.positional().first());
    if (start.isNull())
        return 1;

    const bool folders = line.isSet(QStringLiteral("folders"));
    PathPrinter printer(out, line.isSet(QStringLiteral("null")));
    PrintingLists lists(out, folders ? nullptr : &printer);
    Mp3Search search(lists);
    int skipped = 0;
    search.setOnSkipped([&](const QString &folder, int error) {
        ++skipped;
        out.flush();
        CliSupport::reportSkippedFolder(folder, error);
    });
    search.run(start, !line.isSet(QStringLiteral("no-recursive")));
    if (folders)
        for (const QString &folder : lists.folders())
            printer.print(folder);
    return skipped > 0 ? 1 : 0;
}
