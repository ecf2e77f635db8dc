#pragma once
// The grid's model over the record set: one row per record in the record set's present order, the
// 20 fields as columns headed by their names. It follows appends, removals, edits and sorts, and
// its current row is always the record set's current row.
//
// The vertical header is the grid's row-selector margin: it shows CurrentMarker on the current row
// (EditingMarker while that row has changes not stored yet) and nothing on the others, and it is
// kept right across sorts, deletions and additions.

#include <QAbstractTableModel>

class RecordSet;

class RecordSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { IsNullRole = Qt::UserRole + 1, CompteurRole };

    static constexpr QChar CurrentMarker = QChar(0x25B6); // ▶
    static constexpr QChar EditingMarker = QChar(0x270E); // ✎

    explicit RecordSetModel(RecordSet *records, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    RecordSet *records() const { return m_records; }
    int currentRow() const;
    // Makes row current in the record set (a pending row is stored first).
    void setCurrentRow(int row);

    // While held (the catalogue window's add), the rows the record set appends reach the views only
    // when announceHeldRows() is called, as the window is about to paint: every row announced alone
    // would lay the whole grid out again. Ending the hold announces them; so does any removal or
    // reset. Meanwhile rowCount() leaves them out.
    void holdAppendedRows(bool hold);
    void announceHeldRows();

signals:
    void currentRowChanged(int row); // -1: no current row

private:
    void markCurrentRow(int row);
    void refreshMarker(int row);

    RecordSet *m_records;
    int m_markedRow = -1; // the row whose margin shows the marker
    bool m_holding = false;
    int m_held = 0; // rows appended and not announced yet
};
