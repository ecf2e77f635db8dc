#include "FileListAdapter.h"

#include "CurrentFileDisplay.h"
#include "ListCommands.h"
#include "PanelTexts.h"
#include "SearchResultLists.h"

#include <QHash>
#include <QItemSelectionModel>

#include <algorithm>

FileListAdapter::FileListAdapter(SearchResultLists &lists, QItemSelectionModel &selection,
                                 CurrentFileDisplay &display)
    : m_lists(lists), m_selection(selection), m_display(display)
{
}

int FileListAdapter::fileCount() const
{
    return m_lists.fileCount();
}

QString FileListAdapter::fileNameAt(int index) const
{
    return m_lists.fileNameAt(index);
}

QString FileListAdapter::folderOfFile(int index) const
{
    return m_lists.fileFolderAt(index);
}

QString FileListAdapter::fullPathAt(int index) const
{
    return m_lists.fullPath(index);
}

int FileListAdapter::currentIndex() const
{
    // During a quiet walk the entry made current last, which File1 shows when it repaints.
    const int pending = m_display.pendingIndex();
    return pending >= 0 ? pending : viewCurrentIndex();
}

int FileListAdapter::viewCurrentIndex() const
{
    const QModelIndex current = m_selection.currentIndex();
    return current.isValid() ? current.row() : -1;
}

QList<int> FileListAdapter::selectedIndexes() const
{
    // Read from the selection's ranges: QItemSelectionModel::selectedRows() checks every row
    // against every range, minutes for 50,000 entries selected one by one.
    QList<int> rows;
    for (const QItemSelectionRange &range : m_selection.selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void FileListAdapter::removeFileAt(int index)
{
    m_lists.removeFileAt(index);
}

void FileListAdapter::removeSelectedEntries()
{
    const QList<int> rows = selectedIndexes();
    // No entry is current any more: the current file empties now, not once per removed run.
    m_selection.clearCurrentIndex();
    ListCommands::removeRows(*m_lists.fileList(), rows);
}

int FileListAdapter::indexOfPath(const QString &path) const
{
    // The entry shown in lblNom is the current one, unless the lists changed since it was shown.
    int i = currentIndex();
    if (fullPathAt(i) != path) {
        i = -1;
        for (int k = 0; k < fileCount() && i < 0; ++k) {
            if (fullPathAt(k) == path)
                i = k;
        }
    }
    return i;
}

void FileListAdapter::selectFile(int index)
{
    if (index < 0 || index >= fileCount())
        return;
    if (m_display.inQuietWalk()) {
        m_display.showEntry(index, fullPathAt(index)); // made File1's current entry when shown
        return;
    }
    if (currentIndex() == index) {
        showCurrentEntry();
        return;
    }
    m_selection.setCurrentIndex(m_lists.fileList()->index(index), QItemSelectionModel::ClearAndSelect);
}

int FileListAdapter::selectPaths(const QStringList &paths)
{
    QHash<QString, int> named; // full path -> its place among paths
    for (int k = paths.size() - 1; k >= 0; --k)
        named.insert(paths[k], k);
    QList<int> found;
    int current = -1;
    int currentPlace = int(paths.size());
    for (int i = 0; i < fileCount(); ++i) {
        const auto it = named.constFind(fullPathAt(i));
        if (it == named.constEnd())
            continue;
        found.append(i);
        if (*it < currentPlace) {
            currentPlace = *it;
            current = i;
        }
    }
    if (current < 0)
        return -1;
    selectFile(current); // shown as a click shows it
    for (int i : found) {
        if (i != current)
            m_selection.select(m_lists.fileList()->index(i), QItemSelectionModel::Select);
    }
    return current;
}

void FileListAdapter::selectGroups(const std::vector<std::vector<int>> &groups)
{
    if (groups.empty())
        return;
    // The duplicates selected, the first of them current (and shown).
    QItemSelection selection;
    for (const auto &group : groups)
        for (const int index : group)
            selection.select(m_lists.fileList()->index(index), m_lists.fileList()->index(index));
    m_selection.setCurrentIndex(m_lists.fileList()->index(groups.front().front()),
                                QItemSelectionModel::NoUpdate);
    m_selection.select(selection, QItemSelectionModel::ClearAndSelect);
}

void FileListAdapter::beginQuietWalk()
{
    m_display.beginQuietWalk();
}

void FileListAdapter::endQuietWalk()
{
    m_display.endQuietWalk();
}

void FileListAdapter::showCurrentEntry()
{
    const int i = viewCurrentIndex();
    m_display.showEntry(i, fullPathAt(i));
}

QString FileListAdapter::currentPath() const
{
    return m_display.currentPath();
}

PanelTexts FileListAdapter::currentPanelTexts() const
{
    return m_display.currentPanelTexts();
}
