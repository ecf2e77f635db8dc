// trakola-cli scan [--no-recursive] [--folders] DIR
// Prints the full path of every MP3 file in the order of the search window's file list (with
// --folders: the searched folders in the order of its folder list), one per line.
#include "Commands.h"

#include "FolderLister.h"
#include "Mp3Search.h"
#include "SearchTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {
// The search result lists kept in memory, as the main window keeps them in its list boxes.
class MemoryTarget : public SearchTarget {
public:
    QStringList folders;
    QStringList files;       // File1
    QStringList fileFolders; // File2

    void clearResults() override
    {
        folders.clear();
        files.clear();
        fileFolders.clear();
    }
    void addFolder(const QString &path) override { folders.append(path); }
    int folderCount() const override { return int(folders.size()); }
    QString folderAt(int index) const override { return folders.at(index); }
    void addFiles(const QStringList &names, const QString &folderWithSlash) override
    {
        files.append(names);
        for (qsizetype i = 0; i < names.size(); ++i)
            fileFolders.append(folderWithSlash);
    }
    int fileCount() const override { return int(files.size()); }
    void setFolderCaption(const QString &) override {}
    void setFileCaption(const QString &) override {}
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
    const QFileInfo info(dir);
    if (!info.isDir()) {
        QTextStream(stderr) << "Dossier introuvable : " << dir << "\n";
        return 1;
    }

    MemoryTarget target;
    Mp3Search search(target);
    search.run(QDir::cleanPath(info.absoluteFilePath()), recursive);

    QByteArray out;
    if (folders) {
        for (const QString &f : std::as_const(target.folders)) {
            out += QFile::encodeName(f);
            out += '\n';
        }
    } else {
        out.reserve(target.files.size() * 64);
        for (qsizetype i = 0; i < target.files.size(); ++i) {
            out += QFile::encodeName(target.fileFolders[i]);
            out += QFile::encodeName(target.files[i]);
            out += '\n';
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
