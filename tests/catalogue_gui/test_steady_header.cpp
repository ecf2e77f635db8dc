#include "SteadyHeader.h"

#include <QProxyStyle>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

// Counts how often the header's inner scroll bars are measured, which a header does each time it
// lays out its inner parts.
class ScrollBarMeasures : public QProxyStyle
{
public:
    int measures = 0;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        if (type == CT_ScrollBar)
            ++const_cast<ScrollBarMeasures *>(this)->measures;
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

// A grid as the catalogue window sets it up: fixed row heights, a steady row-selector margin whose
// marker moves to each new row.
struct MarkedGrid {
    QStandardItemModel model{0, 3};
    QTableView view;
    SteadyHeader *rows = new SteadyHeader(Qt::Vertical, &view);
    ScrollBarMeasures style;

    MarkedGrid()
    {
        view.setModel(&model);
        view.setVerticalHeader(rows);
        rows->setSectionResizeMode(QHeaderView::Fixed);
        view.resize(400, 300);
        view.show();
        rows->horizontalScrollBar()->setStyle(&style);
        rows->verticalScrollBar()->setStyle(&style);
        QCoreApplication::processEvents();
    }
    void addMarkedRow()
    {
        const int row = model.rowCount();
        model.appendRow({new QStandardItem(QString::number(row))});
        model.setHeaderData(row, Qt::Vertical, QStringLiteral("▶"));
        if (row > 0)
            model.setHeaderData(row - 1, Qt::Vertical, QString());
        QCoreApplication::processEvents();
    }
};

TEST(SteadyHeader, RowsAddedDoNotLayOutTheRowMarginAgainButResizingDoes)
{
    MarkedGrid grid;
    grid.addMarkedRow();
    grid.style.measures = 0;
    for (int i = 0; i < 30; ++i)
        grid.addMarkedRow();
    EXPECT_EQ(grid.model.rowCount(), 31);
    EXPECT_EQ(grid.rows->count(), 31);
    EXPECT_EQ(grid.style.measures, 0) << "no layout of the margin for a row added";

    const int heightBefore = grid.rows->height();
    grid.view.resize(400, 500);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.rows->height() > heightBefore; }));
    grid.addMarkedRow();
    EXPECT_GT(grid.style.measures, 0) << "a new size lays the margin out again";
    EXPECT_EQ(grid.rows->viewport()->geometry(), grid.rows->contentsRect());
}

} // namespace
