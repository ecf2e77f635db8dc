#pragma once
// The search result lists: List1 (the searched folders), File1 (bare file names) and File2 (the
// folder of the same entry, with a trailing "/"), each list a model a view can show. The main window
// shows them and adds its frame captions and current file; the programs and tests that run a folder
// search without the window use them as they stand (the captions are not kept; a subclass that
// needs them overrides the two setters).

#include "ResultListModel.h"
#include "SearchTarget.h"

#include <QObject>
#include <QString>
#include <QStringList>

class SearchResultLists : public QObject, public SearchTarget
{
public:
    explicit SearchResultLists(QObject *parent = nullptr);

    ResultListModel *folderList() { return &m_folders; } // List1
    ResultListModel *fileList() { return &m_files; }     // File1, with File2 as each row's folder

    const QStringList &folders() const { return m_folders.texts(); }     // List1
    const QStringList &files() const { return m_files.texts(); }         // File1
    const QStringList &fileFolders() const { return m_files.folders(); } // File2

    void clearResults() override;
    void addFolder(const QString &path) override;
    int folderCount() const override { return m_folders.count(); }
    QString folderAt(int index) const override { return m_folders.textAt(index); }
    void addFiles(const QStringList &names, const QString &folderWithSlash) override;
    int fileCount() const override { return m_files.count(); }
    void setFolderCaption(const QString &) override {}
    void setFileCaption(const QString &) override {}

    QString fileNameAt(int index) const { return m_files.textAt(index); }     // File1 item
    QString fileFolderAt(int index) const { return m_files.folderAt(index); } // File2 item
    // The full path of entry index: its File2 item followed by its File1 item; empty out of range.
    QString fullPath(int index) const;
    QStringList fullPaths() const;
    // Removes entry index from File1 and File2 together.
    void removeFileAt(int index) { m_files.removeAt(index); }

private:
    ResultListModel m_folders;
    ResultListModel m_files;
};
