/*
 * Presents the records of a search result to a view as a flat, read-only table. Rows arrive in
 * blocks through append() and leave together through clear(), while cell texts are built from the
 * packed records when the view asks for them. setColumns() sets the headers and the field behind
 * the chosen column, which text() looks up at each call, so the field can change without touching
 * the rows.
 */
#include "KeywordResultModel.h"

#include <iterator>

KeywordResultModel::KeywordResultModel(QObject *parent) : QAbstractTableModel(parent)
{
}

int KeywordResultModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells have no children in a table.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int KeywordResultModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ResultColumns::Count;
}

QVariant KeywordResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case KeyRole:
        return key(index.row());
    default:
        return {};
    }
}

QVariant KeywordResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= ResultColumns::Count)
        return {};
    return m_headers[size_t(section)];
}

void KeywordResultModel::setColumns(const std::array<ResultColumns::Column, ResultColumns::Count> &columns,
                                    int chosenPosition)
{
    for (int i = 0; i < ResultColumns::Count; ++i)
        m_headers[size_t(i)] = columns[size_t(i)].header;
    m_chosen = chosenPosition;
    emit headerDataChanged(Qt::Horizontal, 0, ResultColumns::Count - 1);
    // Without rows the last index would be row -1, which is invalid. With rows, the chosen column
    // is the one whose cells are announced as changed.
    if (!m_rows.empty())
        emit dataChanged(index(0, ResultColumns::ChosenColumn),
                         index(rowCount() - 1, ResultColumns::ChosenColumn));
}

void KeywordResultModel::clear()
{
    if (m_rows.empty())
        return;
    beginResetModel();
    // The swap releases the memory, which clear() on the vector would keep reserved.
    std::vector<PackedRecord>().swap(m_rows);
    endResetModel();
}

void KeywordResultModel::append(std::vector<PackedRecord>::iterator first,
                                std::vector<PackedRecord>::iterator last)
{
    // An empty block would announce a last row before the first one, which beginInsertRows() does
    // not allow.
    if (first == last)
        return;
    const int from = rowCount();
    // The last row is inclusive: with 100 rows present, a block of 3 is announced as 100 to 102.
    beginInsertRows({}, from, from + int(std::distance(first, last)) - 1);
    // The records are moved out, so the caller must not read that range again.
    m_rows.insert(m_rows.end(), std::make_move_iterator(first), std::make_move_iterator(last));
    endInsertRows();
}

qint64 KeywordResultModel::compteurAt(int row) const
{
    // 0 stands for no record; KeywordEngine::chooseRow() relies on it.
    return row >= 0 && row < rowCount() ? m_rows[size_t(row)].compteur() : 0;
}

QString KeywordResultModel::key(int row) const
{
    // Record 12 gives "K12", whatever its row.
    return row >= 0 && row < rowCount() ? QStringLiteral("K%1").arg(m_rows[size_t(row)].compteur())
                                        : QString();
}

QString KeywordResultModel::text(int row, int column) const
{
    const int field = ResultColumns::fieldOf(column, m_chosen);
    // A negative field marks a column with nothing to show, and its cell stays empty.
    if (row < 0 || row >= rowCount() || field < 0)
        return QString();
    return m_rows[size_t(row)].shownField(field); // what a cell can show, at most
}
