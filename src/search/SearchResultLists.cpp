/*
 * Stores what a folder search reports in two list models, one for folders and one for files, with
 * each file row carrying its folder text so that full paths can be rebuilt by concatenation.
 */
#include "SearchResultLists.h"

SearchResultLists::SearchResultLists(QObject *parent) : QObject(parent)
{
}

void SearchResultLists::clearResults()
{
    m_folders.clear();
    m_files.clear();
}

void SearchResultLists::addFolder(const QString &path)
{
    m_folders.append(path);
}

void SearchResultLists::addFiles(const QStringList &names, const QString &folderWithSlash)
{
    m_files.appendBatch(names, folderWithSlash);
}

QString SearchResultLists::fullPath(int index) const
{
    if (index < 0 || index >= fileCount())
        return QString();
    // No separator is added: "/m/" and "a.mp3" give "/m/a.mp3".
    return m_files.folderAt(index) + m_files.textAt(index);
}

QStringList SearchResultLists::fullPaths() const
{
    QStringList out;
    out.reserve(fileCount());
    for (int i = 0; i < fileCount(); ++i)
        out.append(m_files.folderAt(i) + m_files.textAt(i));
    return out;
}
