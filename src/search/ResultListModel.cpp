/*
 * Holds two parallel string lists behind a flat Qt list model and changes both inside one
 * notification pair, so row i of one matches row i of the other whenever a view looks. Plain
 * appends and removals announce exact rows, which lets views keep their state; dropping scattered
 * rows or emptying the list goes through a model reset instead.
 */
#include "ResultListModel.h"

ResultListModel::ResultListModel(QObject *parent) : QAbstractListModel(parent)
{
}

int ResultListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant ResultListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole)
        return m_texts.at(index.row());
    return {};
}

void ResultListModel::append(const QString &text, const QString &folder)
{
    beginInsertRows({}, count(), count());
    m_texts.append(text);
    m_folders.append(folder);
    endInsertRows();
}

void ResultListModel::appendBatch(const QStringList &texts, const QString &folder)
{
    // An empty batch would announce a last row before its first one. Otherwise the last row is
    // inclusive: 3 texts added to 10 rows announce rows 10 to 12.
    if (texts.isEmpty())
        return;
    beginInsertRows({}, count(), count() + int(texts.size()) - 1);
    m_texts.append(texts);
    for (qsizetype i = 0; i < texts.size(); ++i)
        m_folders.append(folder);
    endInsertRows();
}

void ResultListModel::removeAt(int row)
{
    if (row < 0 || row >= count())
        return;
    beginRemoveRows({}, row, row);
    m_texts.removeAt(row);
    m_folders.removeAt(row);
    endRemoveRows();
}

void ResultListModel::removeRange(int first, int last)
{
    first = qMax(first, 0);
    last = qMin(last, count() - 1);
    // On an empty list last becomes -1, so this also covers that case.
    if (first > last)
        return;
    beginRemoveRows({}, first, last);
    m_texts.remove(first, last - first + 1);
    m_folders.remove(first, last - first + 1);
    endRemoveRows();
}

void ResultListModel::removeSorted(const QList<int> &rows)
{
    if (rows.isEmpty())
        return;
    beginResetModel();
    // Every kept row moves down once to its final place.
    int kept = 0;
    qsizetype next = 0; // next row of rows to drop
    // Dropping rows 1 and 3 of five moves row 2 to 1 and row 4 to 2, then both lists are cut to 3.
    // The next pointer advances only on a match, so a row given out of order would stop all later
    // removals.
    for (int row = 0; row < count(); ++row) {
        if (next < rows.size() && rows[next] == row) {
            ++next;
            continue;
        }
        if (kept != row) {
            m_texts[kept] = std::move(m_texts[row]);
            m_folders[kept] = std::move(m_folders[row]);
        }
        ++kept;
    }
    m_texts.resize(kept);
    m_folders.resize(kept);
    endResetModel();
}

void ResultListModel::clear()
{
    if (m_texts.isEmpty())
        return;
    beginResetModel();
    m_texts.clear();
    m_folders.clear();
    endResetModel();
}
