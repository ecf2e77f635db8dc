#pragma once
// What the folder search fills: the search result lists of the main window (folder list List1,
// file list File1 with its hidden companion File2) and the captions of their frames.

#include <QString>
#include <QStringList>

class SearchTarget
{
public:
    virtual ~SearchTarget() = default;

    // Clears List1, File1 and File2 and empties the current file (lblNom).
    virtual void clearResults() = 0;

    virtual void addFolder(const QString &path) = 0; // appends to List1
    virtual int folderCount() const = 0;
    virtual QString folderAt(int index) const = 0;

    // Appends names to File1 and, for each, folderWithSlash to File2.
    virtual void addFiles(const QStringList &names, const QString &folderWithSlash) = 0;
    virtual int fileCount() const = 0;

    virtual void setFolderCaption(const QString &caption) = 0; // frame Compteur
    virtual void setFileCaption(const QString &caption) = 0;   // frame Compteur2
};
