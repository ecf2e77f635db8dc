#include "GridRowRemoval.h"

#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QTableView>

#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace
{

// A row numbered before the removal of first..last (nothing removed when first < 0) as numbered
// after it; -1 for a removed row.
int renumbered(int row, int first, int last)
{
    if (first < 0 || row < first)
        return row;
    return row > last ? row - (last - first + 1) : -1;
}

QSet<int> afterRemoval(const QSet<int> &rows, int first, int last)
{
    QSet<int> moved;
    for (int row : rows)
        if (const int now = renumbered(row, first, last); now >= 0)
            moved.insert(now);
    return moved;
}

void addRows(QSet<int> &rows, int first, int last, bool &tooMany)
{
    constexpr int ManyRows = 200; // more than a page shows
    if (last - first >= ManyRows) {
        tooMany = true;
        return;
    }
    for (int row = first; row <= last; ++row)
        rows.insert(row);
}

} // namespace

GridRowRemoval::GridRowRemoval(QTableView *grid, QObject *parent) : QObject(parent), m_grid(grid)
{
}

QSet<int> GridRowRemoval::stateRows() const
{
    QSet<int> rows;
    if (const QItemSelectionModel *selection = m_grid->selectionModel()) {
        if (selection->currentIndex().isValid())
            rows.insert(selection->currentIndex().row());
        for (const QItemSelectionRange &range : selection->selection())
            for (int row = range.top(); row <= range.bottom() && rows.size() < 200; ++row)
                rows.insert(row);
    }
    return rows;
}

void GridRowRemoval::watch(Changes &changes)
{
    QAbstractItemModel *model = m_grid->model();
    QHeaderView *margin = m_grid->verticalHeader();
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [&changes, margin](const QModelIndex &parent, int first, int last) {
                if (parent.isValid() || ++changes.removals > 1)
                    return;
                changes.first = first;
                changes.last = last;
                changes.top = margin->sectionViewportPosition(first);
                changes.bottom = margin->sectionViewportPosition(last) + margin->sectionSize(last);
                changes.cells = afterRemoval(changes.cells, first, last);
                changes.margin = afterRemoval(changes.margin, first, last);
            });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [&changes](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                addRows(changes.cells, topLeft.row(), bottomRight.row(), changes.other);
            });
    connect(model, &QAbstractItemModel::headerDataChanged, this,
            [&changes](Qt::Orientation orientation, int first, int last) {
                if (orientation == Qt::Vertical)
                    addRows(changes.margin, first, last, changes.other);
                else
                    changes.other = true;
            });
    const auto other = [&changes] { changes.other = true; };
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, other);
    connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, other);
    connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, other);
    connect(model, &QAbstractItemModel::columnsAboutToBeInserted, this, other);
    connect(model, &QAbstractItemModel::columnsAboutToBeRemoved, this, other);
    connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, other);
    connect(model, &QAbstractItemModel::columnsAboutToBeMoved, this, other);
}

void GridRowRemoval::run(const std::function<void()> &remove)
{
    QTableView *grid = m_grid;
    QHeaderView *margin = grid->verticalHeader();
    QWidget *page = grid->viewport();
    // Qt's own way when the grid is hidden, not painted now, highlights what the mouse hovers, or
    // paints rows by their place.
    if (!grid->isVisible() || !grid->updatesEnabled() || grid->underMouse() || grid->alternatingRowColors() ||
        !grid->model() || !grid->selectionModel()) {
        remove();
        return;
    }
    const int firstRow = margin->logicalIndexAt(0);
    const int offset = margin->offset(), columnsOffset = grid->horizontalHeader()->offset();
    const QSet<int> before = stateRows();
    // The margin's texts of the rows in sight: a margin that numbers its rows, say, shows other
    // texts on the rows that move.
    const int lastRow = margin->logicalIndexAt(margin->viewport()->height() - 1);
    QHash<int, QVariant> marks;
    for (int row = qMax(firstRow, 0);
         firstRow >= 0 && row <= (lastRow < 0 ? grid->model()->rowCount() - 1 : lastRow); ++row)
        marks.insert(row, grid->model()->headerData(row, Qt::Vertical));

    Changes changes;
    watch(changes);
    const auto unwatch = qScopeGuard([this] { m_grid->model()->disconnect(this); });
    // The view's own repaints are held while the rows go and the view lays itself out again; the
    // view itself is held too, which keeps its row margin from repainting whole when it is laid out.
    // The scroll bars' frames are held too: each layout of the view restacks them, which repaints
    // both scroll bars whole though nothing in them moved.
    const std::vector<QWidget *> parts = {grid,
                                          page,
                                          margin,
                                          margin->viewport(),
                                          grid->horizontalHeader()->viewport(),
                                          grid->verticalScrollBar()->parentWidget(),
                                          grid->horizontalScrollBar()->parentWidget()};
    std::vector<QRect> partsAt;
    partsAt.reserve(parts.size());
    for (QWidget *widget : parts)
        partsAt.push_back(widget->isVisible() ? widget->geometry() : QRect());
    std::vector<QWidget *> held;
    for (QWidget *widget : parts) {
        if (!widget->testAttribute(Qt::WA_UpdatesDisabled) &&
            std::find(held.begin(), held.end(), widget) == held.end()) {
            widget->setAttribute(Qt::WA_UpdatesDisabled, true);
            held.push_back(widget);
        }
    }
    remove();
    if (changes.removals > 0) {
        // Laid out now, not later, the page is scrolled as it is laid out; and so is what the view
        // queued for itself (a layout more, which would restack and repaint its scroll bars).
        grid->doItemsLayout();
        QCoreApplication::sendPostedEvents(grid, QEvent::MetaCall);
    }
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        (*it)->setAttribute(Qt::WA_UpdatesDisabled, false);

    const bool inPlace = changes.removals <= 1 && !changes.other && margin->offset() == offset &&
                         grid->horizontalHeader()->offset() == columnsOffset &&
                         (changes.removals == 0 || changes.first >= firstRow || firstRow < 0) &&
                         (changes.removals == 0 || changes.top >= 0);
    bool moved = false;
    for (size_t i = 0; i < parts.size(); ++i)
        moved = moved || partsAt[i] != (parts[i]->isVisible() ? parts[i]->geometry() : QRect());
    if (!inPlace || moved) {
        for (QWidget *widget : held)
            widget->update();
        return;
    }
    QSet<int> state = afterRemoval(before, changes.first, changes.last);
    state.unite(stateRows());
    if (changes.removals == 1 && changes.top < page->height()) {
        // The rows below the removed ones move up; what they uncover at the bottom is painted.
        const int moved = changes.bottom - changes.top;
        page->scroll(0, -moved, QRect(0, changes.top, page->width(), page->height() - changes.top));
        margin->viewport()->scroll(
            0, -moved,
            QRect(0, changes.top, margin->viewport()->width(), margin->viewport()->height() - changes.top));
    }
    QSet<int> marked = changes.margin + state + changes.cells;
    for (auto it = marks.cbegin(); it != marks.cend(); ++it) {
        const int now = renumbered(it.key(), changes.first, changes.last);
        if (now >= 0 && grid->model()->headerData(now, Qt::Vertical) != it.value())
            marked.insert(now);
    }
    repaintRows(changes.cells + state, marked);
}

void GridRowRemoval::repaintRows(const QSet<int> &cells, const QSet<int> &marked) const
{
    QHeaderView *margin = m_grid->verticalHeader();
    const int rows = m_grid->model()->rowCount();
    const auto band = [margin](int row, int width) {
        return QRect(0, margin->sectionViewportPosition(row), width, margin->sectionSize(row));
    };
    for (int row : cells)
        if (row >= 0 && row < rows)
            m_grid->viewport()->update(band(row, m_grid->viewport()->width()));
    for (int row : marked)
        if (row >= 0 && row < rows)
            margin->viewport()->update(band(row, margin->viewport()->width()));
}
