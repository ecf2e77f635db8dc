#pragma once
// One search result list as a light list model: List1 (folder paths) or File1 (bare file names)
// with, for File1, the parallel folder of each entry (the hidden companion File2: the folder followed
// by "/"). Rows are appended in batches, so lists of 100,000 entries fill quickly. The model is
// QtCore only: the command line keeps its lists in it too (SearchResultLists), the main window
// shows it in its views.

#include <QAbstractListModel>
#include <QStringList>

class ResultListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit ResultListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    int count() const { return int(m_texts.size()); }
    QString textAt(int row) const { return m_texts.value(row); }
    QString folderAt(int row) const { return m_folders.value(row); } // File2 item; empty for List1
    const QStringList &texts() const { return m_texts; }
    const QStringList &folders() const { return m_folders; }

    void append(const QString &text, const QString &folder = QString());
    // Appends every text with the same folder (one folder's files).
    void appendBatch(const QStringList &texts, const QString &folder = QString());
    void removeAt(int row);
    // Removes rows first..last (clamped to the list) in one step.
    void removeRange(int first, int last);
    // Removes the given rows (ascending, no repeats) in one pass over the list; the views are told
    // by a reset, so they drop their selection and current entry.
    void removeSorted(const QList<int> &rows);
    void clear();

private:
    QStringList m_texts;
    QStringList m_folders; // always as long as m_texts
};
