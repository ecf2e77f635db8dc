/*
 * Turns the record set's signals into the begin and end calls a Qt item model owes its views, so
 * that they follow appends, removals, edits and resets. Cell contents are read from the record set
 * on request; the state kept here is the last marked row and the number of appended rows not
 * announced yet. While such rows wait, rowCount() stays below the record set's own count.
 */
#include "RecordSetModel.h"

#include "CatalogueFields.h"
#include "RecordSet.h"

RecordSetModel::RecordSetModel(RecordSet *records, QObject *parent)
    : QAbstractTableModel(parent), m_records(records)
{
    connect(records, &RecordSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(records, &RecordSet::resetDone, this, [this] {
        // The record set's current row is already the right one in the new order.
        m_markedRow = m_records->currentRow();
        // Held rows reach the views with the reset itself, so the count must be zero before
        // endResetModel() makes them ask for rowCount() again.
        m_held = 0;
        endResetModel();
    });
    connect(records, &RecordSet::aboutToAppendRow, this, [this](int row) {
        if (!m_holding)
            beginInsertRows({}, row, row);
    });
    connect(records, &RecordSet::rowAppended, this, [this](int) {
        if (m_holding)
            ++m_held;
        else
            endInsertRows();
    });
    connect(records, &RecordSet::aboutToRemoveRow, this, [this](int row) {
        // Held rows are announced first: an insertion cannot be nested inside a removal that has
        // already begun.
        announceHeldRows();
        beginRemoveRows({}, row, row);
    });
    connect(records, &RecordSet::rowRemoved, this, [this](int row) {
        // The marker follows its row: at row 5, removing row 2 moves it to 4, and removing row 5
        // leaves no marked row.
        if (m_markedRow == row)
            m_markedRow = -1;
        else if (m_markedRow > row)
            --m_markedRow;
        endRemoveRows();
    });
    connect(records, &RecordSet::aboutToRemoveRows, this, [this](int first, int last) {
        announceHeldRows();
        beginRemoveRows({}, first, last);
    });
    connect(records, &RecordSet::rowsRemoved, this, [this](int first, int last) {
        // With rows 2 to 4 removed, a marker at 7 moves to 7 - (4 - 2 + 1) = 4.
        if (m_markedRow >= first && m_markedRow <= last)
            m_markedRow = -1;
        else if (m_markedRow > last)
            m_markedRow -= last - first + 1;
        endRemoveRows();
    });
    connect(records, &RecordSet::rowChanged, this, [this](int row) {
        if (row >= rowCount())
            return; // not announced yet: the views read it whole when it is
        emit dataChanged(index(row, 0), index(row, CatalogueFields::Count - 1));
        emit headerDataChanged(Qt::Vertical, row, row);
    });
    connect(records, &RecordSet::currentRowChanged, this, [this](int row) {
        markCurrentRow(row);
        emit currentRowChanged(row);
    });
    m_markedRow = records->currentRow();
}

void RecordSetModel::refreshMarker(int row)
{
    if (row >= 0 && row < rowCount())
        emit headerDataChanged(Qt::Vertical, row, row);
}

void RecordSetModel::markCurrentRow(int row)
{
    const int before = m_markedRow;
    m_markedRow = row;
    if (before != row)
        refreshMarker(before);
    // Refreshed even when the row is the same, since its marker also depends on the edit mode.
    refreshMarker(row);
}

int RecordSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_records->RecordCount() - m_held;
}

void RecordSetModel::holdAppendedRows(bool hold)
{
    m_holding = hold;
    if (!hold)
        announceHeldRows();
}

void RecordSetModel::announceHeldRows()
{
    if (m_held == 0)
        return;
    const int last = m_records->RecordCount() - 1;
    // The held rows are the last ones: with 10 rows and 3 held, rows 7 to 9. The count is cleared
    // between begin and end, so rowCount() gives 7 before the insertion and 10 after it.
    beginInsertRows({}, last - m_held + 1, last);
    m_held = 0;
    endInsertRows();
    // If the marked row was among the held ones, refreshMarker() skipped it until now.
    refreshMarker(m_markedRow);
}

int RecordSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : CatalogueFields::Count;
}

QVariant RecordSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_records->RecordCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_records->shownValue(index.row(), index.column()); // what a cell can show, at most
    case Qt::EditRole:
        return m_records->value(index.row(), index.column());
    case IsNullRole:
        return m_records->isNullAt(index.row(), index.column());
    case CompteurRole:
        return m_records->compteurAt(index.row());
    default:
        return {};
    }
}

QVariant RecordSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return CatalogueFields::name(section);
    // The record set is asked here; m_markedRow only tells which margin cells to redraw.
    if (section != m_records->currentRow())
        return QString();
    return QString(m_records->editMode() == RecordSet::EditMode::None ? CurrentMarker : EditingMarker);
}

int RecordSetModel::currentRow() const
{
    return m_records->currentRow();
}

void RecordSetModel::setCurrentRow(int row)
{
    m_records->setCurrentRow(row);
}
