#pragma once
// Dir1: the folder tree of the chosen drive, the drive itself as its top item. Folders only,
// hidden folders left out, as a file manager shows them.

#include <QTreeView>

class QFileSystemModel;
class QSortFilterProxyModel;

class FolderTree : public QTreeView
{
    Q_OBJECT
public:
    explicit FolderTree(QWidget *parent = nullptr);

    // Shows the tree of drive (a volume root or the home folder) and makes drive the current folder.
    void setDrive(const QString &drive);
    QString drive() const { return m_drive; }
    // Makes path (inside the current drive) the current folder; false when it is not a folder there.
    bool setPath(const QString &path);
    // The current folder; the drive itself when no other folder is current.
    QString path() const;

signals:
    void pathChanged(const QString &path);

private:
    QFileSystemModel *m_model;
    QSortFilterProxyModel *m_filter;
    QString m_drive;
};
