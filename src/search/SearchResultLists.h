#pragma once
// The search result lists kept in memory as the main window keeps them in its controls: List1 (the
// searched folders), File1 (bare file names) and File2 (the folder of the same entry, with a
// trailing "/"). For the programs and tests that run a folder search without the window; the
// frame captions are not kept (a subclass that needs them overrides the two setters).

#include "SearchTarget.h"

#include <QString>
#include <QStringList>

class SearchResultLists : public SearchTarget
{
public:
    QStringList folders;     // List1
    QStringList files;       // File1
    QStringList fileFolders; // File2

    void clearResults() override;
    void addFolder(const QString &path) override;
    int folderCount() const override { return int(folders.size()); }
    QString folderAt(int index) const override { return folders.at(index); }
    void addFiles(const QStringList &names, const QString &folderWithSlash) override;
    int fileCount() const override { return int(files.size()); }
    void setFolderCaption(const QString &) override {}
    void setFileCaption(const QString &) override {}

    // The full path of entry index: its File2 item followed by its File1 item.
    QString fullPath(int index) const { return fileFolders.at(index) + files.at(index); }
    QStringList fullPaths() const;
};
