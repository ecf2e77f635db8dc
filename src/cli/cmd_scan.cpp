// trakola-cli scan [--no-recursive] [--folders] DIR
// Prints the full path of every MP3 file in the order of the search window's file list (with
// --folders: the searched folders in the order of its folder list), one per line.
#include "Commands.h"

#include "CliSupport.h"
#include "Mp3Search.h"
#include "SearchTarget.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {
// The search result lists as the command needs them: the folder list is kept (the search walks
// it); the files are written out as soon as the search adds them, since the file list only ever
// grows at its end, folder after folder.
class PrintingTarget : public SearchTarget {
public:
    explicit PrintingTarget(bool printFiles) : m_printFiles(printFiles) {}

    QStringList folders;

    void clearResults() override
    {
        folders.clear();
        m_fileCount = 0;
    }
    void addFolder(const QString &path) override { folders.append(path); }
    int folderCount() const override { return int(folders.size()); }
    QString folderAt(int index) const override { return folders.at(index); }
    void addFiles(const QStringList &names, const QString &folderWithSlash) override
    {
        m_fileCount += int(names.size());
        if (!m_printFiles)
            return;
        const QByteArray folder = QFile::encodeName(folderWithSlash);
        for (const QString &name : names) {
            const QByteArray n = QFile::encodeName(name);
            std::fwrite(folder.constData(), 1, size_t(folder.size()), stdout);
            std::fwrite(n.constData(), 1, size_t(n.size()), stdout);
            std::fputc('\n', stdout);
        }
    }
    int fileCount() const override { return m_fileCount; }
    void setFolderCaption(const QString &) override {}
    void setFileCaption(const QString &) override {}

private:
    bool m_printFiles;
    int m_fileCount = 0;
};

int usage()
{
    QTextStream(stderr) << "Utilisation : trakola-cli scan [--no-recursive] [--folders] DOSSIER\n";
    return 2;
}
} // namespace

int cmdScan(const QStringList &args)
{
    bool recursive = true;
    bool folders = false;
    QString dir;
    bool optionsEnded = false;
    for (const QString &a : args) {
        if (!optionsEnded && a == QLatin1String("--no-recursive"))
            recursive = false;
        else if (!optionsEnded && a == QLatin1String("--folders"))
            folders = true;
        else if (!optionsEnded && a == QLatin1String("--"))
            optionsEnded = true;
        else if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            QTextStream(stderr) << "Option inconnue : " << a << "\n";
            return usage();
        } else if (dir.isEmpty())
            dir = a;
        else
            return usage();
    }
    if (dir.isEmpty())
        return usage();
    const QString start = CliSupport::existingFolder(dir);
    if (start.isNull())
        return 1;

    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    PrintingTarget target(!folders);
    Mp3Search search(target);
    search.run(start, recursive);
    if (folders) {
        for (const QString &f : std::as_const(target.folders)) {
            const QByteArray b = QFile::encodeName(f);
            std::fwrite(b.constData(), 1, size_t(b.size()), stdout);
            std::fputc('\n', stdout);
        }
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        QTextStream(stderr) << "Erreur d'écriture de la liste\n";
        return 1;
    }
    return 0;
}
