#include "SearchResultLists.h"

void SearchResultLists::clearResults()
{
    folders.clear();
    files.clear();
    fileFolders.clear();
}

void SearchResultLists::addFolder(const QString &path)
{
    folders.append(path);
}

void SearchResultLists::addFiles(const QStringList &names, const QString &folderWithSlash)
{
    // Appended without reserving to the exact new size first: that would copy the whole list at
    // every folder, where appending lets it grow geometrically.
    files.append(names);
    for (qsizetype i = 0; i < names.size(); ++i)
        fileFolders.append(folderWithSlash);
}

QStringList SearchResultLists::fullPaths() const
{
    QStringList out;
    out.reserve(files.size());
    for (int i = 0; i < fileCount(); ++i)
        out.append(fullPath(i));
    return out;
}
