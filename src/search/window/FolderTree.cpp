/*
 * Shows one drive's folders by putting a filter between a file system model and the tree view. The
 * view is rooted at the drive's parent, and the filter hides the drive's siblings, leaving the
 * drive as the single top item. View indexes belong to the filter, so they are mapped to the
 * source model before a path is read, and back before they are selected. Choosing a drive sets up
 * the filter that later path changes depend on.
 */
#include "FolderTree.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSortFilterProxyModel>

namespace
{
// Keeps, at the level of the drive, only the drive itself.
class DriveOnlyFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setDrive(const QString &drive)
    {
        m_drive = drive;
        invalidateFilter();
    }

protected:
    // With drive "/media/a", the folders "/", "/media" and "/media/a/x" pass, while "/media/b"
    // does not. The ancestors must pass because a proxy can't map a row whose parent is filtered
    // out.
    bool filterAcceptsRow(int row, const QModelIndex &sourceParent) const override
    {
        auto *fs = static_cast<QFileSystemModel *>(sourceModel());
        const QModelIndex index = fs->index(row, 0, sourceParent);
        const QString p = fs->filePath(index);
        if (p == m_drive)
            return true;
        // The folders above the drive (the view starts below them) and everything below the drive
        // are kept; nothing beside it.
        if (p == QLatin1String("/") || m_drive.startsWith(p + QLatin1Char('/')))
            return true;
        return p.startsWith(m_drive == QLatin1String("/") ? m_drive : m_drive + QLatin1Char('/'));
    }

private:
    QString m_drive;
};
} // namespace

FolderTree::FolderTree(QWidget *parent)
    : QTreeView(parent), m_model(new QFileSystemModel(this)), m_filter(new DriveOnlyFilter(this))
{
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_model->setReadOnly(true);
    m_filter->setSourceModel(m_model);
    setModel(m_filter);
    for (int c = 1; c < m_model->columnCount(); ++c)
        hideColumn(c);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setEditTriggers(NoEditTriggers);
    // This must come after setModel(), which gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            emit pathChanged(m_model->filePath(m_filter->mapToSource(current)));
    });
}

void FolderTree::setDrive(const QString &drive)
{
    m_drive = QDir::cleanPath(drive);
    // "/" has no parent folder; the empty path gives an invalid index, which roots the view at the
    // model's top level, where "/" itself is an item.
    const QString parentPath = m_drive == QLatin1String("/") ? QString() : QFileInfo(m_drive).path();
    m_model->setRootPath(parentPath);
    // The filter must know the new drive before the mappings below, since a row the old drive
    // filtered out maps to an invalid index.
    static_cast<DriveOnlyFilter *>(m_filter)->setDrive(m_drive);
    const QModelIndex driveIndex = m_model->index(m_drive); // loads the path synchronously
    setRootIndex(m_filter->mapFromSource(m_model->index(parentPath)));
    const QModelIndex shown = m_filter->mapFromSource(driveIndex);
    expand(shown);
    setCurrentIndex(shown);
    // Choosing the same drive again may leave the current index unchanged and the selection signal
    // silent, so the path is also announced here. Listeners can therefore receive it twice.
    emit pathChanged(m_drive);
}

bool FolderTree::setPath(const QString &path)
{
    const QString clean = QDir::cleanPath(path);
    if (!QFileInfo(clean).isDir())
        return false;
    const QModelIndex index = m_filter->mapFromSource(m_model->index(clean));
    // A folder beside the drive exists on disk but is filtered out, so its mapping is invalid.
    if (!index.isValid())
        return false;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        expand(p);
    setCurrentIndex(index);
    scrollTo(index);
    emit pathChanged(clean);
    return true;
}

QString FolderTree::path() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_model->filePath(m_filter->mapToSource(current)) : m_drive;
}
