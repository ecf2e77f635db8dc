#pragma once
// Rows removed from the catalogue grid without repainting the whole grid. Qt's view repaints its
// whole page and row margin when a row goes, though the rows below it only move up: here the
// page and the margin below the removed rows are scrolled up on screen instead (the pixels moved
// as they are), and only what really changed is painted: the rows uncovered at the bottom, the
// rows whose texts, marker, selection or current cell changed. Whenever the removal does more
// than that (the page scrolled, another row set, the view resized, the mouse over the grid, which
// may highlight what it hovers), the grid is repainted whole, as Qt would.

#include <QObject>
#include <QSet>

#include <functional>

class QTableView;
class QWidget;

class GridRowRemoval : public QObject
{
    Q_OBJECT
public:
    explicit GridRowRemoval(QTableView *grid, QObject *parent = nullptr);

    // Runs remove, which removes rows from the grid's model (and may change the current row, the
    // selection, other rows' texts or markers), then has the grid show the result.
    void run(const std::function<void()> &remove);

private:
    // What the model did while remove ran.
    struct Changes {
        int removals = 0;
        int first = -1, last = -1; // the rows removed, as they were numbered before
        int top = 0, bottom = 0;   // where they showed on the page, in pixels
        bool other = false;        // anything else that changes many rows
        QSet<int> cells, margin;   // rows whose cells or marker changed, as numbered now
    };
    void watch(Changes &changes);
    QSet<int> stateRows() const; // the rows selected or current
    void repaintRows(const QSet<int> &cells, const QSet<int> &margin) const;

    QTableView *m_grid;
};
