#pragma once
// The main window's file list as other windows walk it (FileListAccess): the entries of File1 and
// File2 (the search result lists), the current entry and the selection of the File1 view, and the
// display of the current file, which an entry made current fills exactly as a click does.

#include "FileListAccess.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class CurrentFileDisplay;
class QItemSelectionModel;
class SearchResultLists;

class FileListAdapter : public FileListAccess
{
public:
    // selection: the File1 view's selection model (over lists.fileList()).
    FileListAdapter(SearchResultLists &lists, QItemSelectionModel &selection, CurrentFileDisplay &display);

    int fileCount() const override;
    QString fileNameAt(int index) const override;  // File1 item
    QString fullPathAt(int index) const override;  // File2 item followed by File1 item
    void selectFile(int index) override;           // makes entry index current and shows it
    QString currentPath() const override;          // caption of lblNom
    PanelTexts currentPanelTexts() const override; // texts of the detail and tag controls
    void beginQuietWalk() override;                // see CurrentFileDisplay::beginQuietWalk
    void endQuietWalk() override;

    QString folderOfFile(int index) const; // File2 item: the folder followed by "/"
    // Current (focused) entry of File1, -1 when none; during a quiet walk the entry made current
    // last, which File1 shows when the window repaints.
    int currentIndex() const;
    QList<int> selectedIndexes() const; // selected entries of File1, ascending
    void removeFileAt(int index);       // removes entry index from File1 and File2 together
    // Removes the selected entries; no entry is current any more (the current file empties once).
    void removeSelectedEntries();
    // The entry that holds path: the current one when it does (the lists may hold a path twice),
    // otherwise the first; -1 when none.
    int indexOfPath(const QString &path) const;
    // Selects the entries whose full paths are among paths; the one named first among them becomes
    // current (shown as a click shows it). Returns that entry, -1 (nothing changed) when none is.
    int selectPaths(const QStringList &paths);
    // Selects every entry of the groups (nothing else); the first entry of the first group becomes
    // current. No groups: nothing changes.
    void selectGroups(const std::vector<std::vector<int>> &groups);
    // Shows the current entry (path, attributes, size, header, tag), or an empty display when none.
    void showCurrentEntry();

private:
    int viewCurrentIndex() const; // File1's own current entry

    SearchResultLists &m_lists;
    QItemSelectionModel &m_selection;
    CurrentFileDisplay &m_display;
};
