#pragma once
// The catalogue window's grid and the record set keep one current row, both ways: the row the user
// chooses in the grid (a click, the keyboard, the margin) becomes the record set's current row, and
// the record set's current row (or none) is the grid's. The grid taking the focus without a current
// row does not choose its first row by itself.

#include <QObject>

#include <functional>

class QEvent;
class QTableView;
class RecordSetModel;

class GridCurrentRow : public QObject
{
    Q_OBJECT
public:
    // What the window is doing: while a batch adds or deletes rows the grid does not scroll along
    // (every row would repaint the whole grid); while every row is deleted the user's choice of a
    // row is undone (the record set's row is shown again).
    struct Batch {
        std::function<bool()> adding;
        std::function<bool()> deleting;
    };

    // grid shows model (over the record set).
    GridCurrentRow(QTableView *grid, RecordSetModel *model, Batch batch, QObject *parent = nullptr);

    // Makes the record set's current row the grid's (selected, scrolled to unless a batch runs).
    // While a batch is added, the grid takes it only when the window asks (showDueRow(), before it
    // paints), not for every row (each would lay the whole grid out again).
    void showCurrentRow();
    // The record set's row held back during an add, now (nothing when none is).
    void showDueRow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectCurrentRow();

    QTableView *m_grid;
    RecordSetModel *m_model;
    Batch m_batch;
    bool m_syncingRow = false;
    bool m_rowDue = false; // the record set's row changed during an add, not shown yet
};
