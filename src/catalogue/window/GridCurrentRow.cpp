#include "GridCurrentRow.h"

#include "CatalogueFields.h"
#include "RecordSetModel.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QTableView>

GridCurrentRow::GridCurrentRow(QTableView *grid, RecordSetModel *model, Batch batch, QObject *parent)
    : QObject(parent), m_grid(grid), m_model(model), m_batch(std::move(batch))
{
    // The grid's current row is the record set's, both ways.
    connect(m_model, &RecordSetModel::currentRowChanged, this, &GridCurrentRow::showCurrentRow);
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridCurrentRow::showCurrentRow);
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (m_syncingRow || !current.isValid() || current.row() == m_model->currentRow())
                    return;
                // "Supprimer tout" keeps the grid from choosing rows, as it keeps the side panel.
                if (m_batch.deleting()) {
                    QMetaObject::invokeMethod(this, &GridCurrentRow::showCurrentRow, Qt::QueuedConnection);
                    return;
                }
                m_model->setCurrentRow(current.row());
            });
    // A grid that gets the focus without a current row makes its first row current by itself;
    // the record set keeps no current row until the user chooses one.
    grid->installEventFilter(this);
}

void GridCurrentRow::showCurrentRow()
{
    if (m_batch.adding()) {
        m_rowDue = true;
        return;
    }
    selectCurrentRow();
}

void GridCurrentRow::showDueRow()
{
    if (m_rowDue)
        selectCurrentRow();
}

void GridCurrentRow::selectCurrentRow()
{
    m_rowDue = false;
    QTableView *grid = m_grid;
    QItemSelectionModel *selection = grid->selectionModel();
    const int row = m_model->currentRow();
    if (row >= m_model->rowCount()) {
        m_rowDue = true; // a row the grid does not know yet: shown once it is announced
        return;
    }
    m_syncingRow = true;
    if (row < 0) {
        // Through the view, so that the grid taking the focus back does not make its first row
        // current (and the record set's with it).
        grid->setCurrentIndex(QModelIndex());
        selection->clear();
    } else if (selection->currentIndex().row() != row || !selection->isRowSelected(row)) {
        const int column = selection->currentIndex().isValid() ? selection->currentIndex().column()
                                                               : int(CatalogueFields::Titre);
        const QModelIndex index = m_model->index(row, column);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // While a batch is added or deleted the view does not scroll along (every row would repaint
        // the whole grid); it shows the current row when the batch ends.
        if (!m_batch.adding() && !m_batch.deleting())
            grid->scrollTo(index);
    }
    m_syncingRow = false;
}

bool GridCurrentRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_grid || event->type() != QEvent::FocusIn)
        return QObject::eventFilter(watched, event);
    m_syncingRow = true;
    static_cast<QObject *>(m_grid)->event(event);
    m_syncingRow = false;
    showCurrentRow(); // the grid shows the record set's row again, or none
    return true;
}
