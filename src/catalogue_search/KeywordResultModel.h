#pragma once
// The search engine's result list as a model: one row per found record, in the order of the search,
// with the 19 columns of ResultColumns (the chosen field, the 17 user fields, Compteur). Each row is
// known by its key, "K" followed by the record's Compteur. Rows are appended in blocks as the fill
// goes on; a NULL field shows an empty cell.

#include "PackedRecord.h"
#include "ResultColumns.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <vector>

class KeywordResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { KeyRole = Qt::UserRole + 1 };

    explicit KeywordResultModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The columns (headers) and the field shown first; the rows stay.
    void setColumns(const std::array<ResultColumns::Column, ResultColumns::Count> &columns,
                    int chosenPosition);
    int chosenPosition() const { return m_chosen; }

    // Empties the list.
    void clear();
    // Appends the records [first, last) (moved out of their container).
    void append(std::vector<PackedRecord>::iterator first, std::vector<PackedRecord>::iterator last);

    qint64 compteurAt(int row) const; // 0 outside the list
    QString key(int row) const;       // "K57" for record 57; empty outside the list
    QString text(int row, int column) const;

private:
    std::vector<PackedRecord> m_rows;
    std::array<QString, ResultColumns::Count> m_headers;
    int m_chosen = CatalogueFields::Titre;
};
