/*
 * Shows the report's pages in a scrolling column and keeps one of them as the current page. New
 * pages, a new fit, a zoom step or a resize all end in relayout(), which settles the scale, sets
 * the scroll bars for it and asks for a repaint; paintEvent() then draws the pages in sight. The
 * current page moves in two ways, by setCurrentPage() or by the user's scrolling through
 * followScroll(), and m_scrolling keeps the first from setting off the second.
 */
#include "PageView.h"

#include "DataR1.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include <algorithm>

namespace
{

constexpr double ZoomStep = 1.25;
constexpr int ShadowOffset = 4;
const QColor background(128, 128, 128);
const QColor shadow(64, 64, 64);

} // namespace

PageView::PageView(const DataR1 &report, QWidget *parent) : QAbstractScrollArea(parent), m_report(report)
{
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &PageView::followScroll);
}

// Keeps the current page where it can: with page index 9 current, a change to 6 pages makes it 5.
// No currentPageChanged goes out for this, so the caller reads currentPage() afterwards.
void PageView::setPages(QSizeF pageTwips, QPointF printableOrigin, const ReportPages::Pagination &pages)
{
    m_pageTwips = pageTwips;
    m_origin = printableOrigin;
    m_pages = pages;
    m_current = std::clamp(m_current, 0, std::max(0, pages.pageCount() - 1));
    relayout();
}

PreviewLayout PageView::layout() const
{
    return PreviewLayout(m_pageTwips, m_pages.pageCount(), m_scale);
}

PreviewLayout::Range PageView::visiblePages() const
{
    return layout().pagesIn(verticalScrollBar()->value(), viewport()->height());
}

void PageView::setCurrentPage(int index)
{
    if (pageCount() == 0)
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    // Near the end the scroll bar may stop short of the page's top. Without the flag,
    // followScroll() would then make the page at mid-view current instead of the one asked for.
    m_scrolling = true;
    verticalScrollBar()->setValue(layout().pageTop(index));
    m_scrolling = false;
    if (index != m_current) {
        m_current = index;
        emit currentPageChanged(index);
    }
}

void PageView::setFit(Fit fit)
{
    m_fit = fit;
    relayout();
}

void PageView::zoomIn()
{
    m_fit = Fit::None;
    setScale(m_scale * ZoomStep);
}

void PageView::zoomOut()
{
    m_fit = Fit::None;
    setScale(m_scale / ZoomStep);
}

double PageView::actualSize() const
{
    return double(logicalDpiX()) / DataR1::TwipsPerInch;
}

void PageView::setScale(double pixelsPerTwip)
{
    // At 96 dpi and 1440 twips to the inch, actual size is about 0.067 pixels per twip, so zooming
    // stays between about 0.0067 and 0.267. Fitted scales are set in relayout() and skip these
    // limits.
    m_scale = std::clamp(pixelsPerTwip, actualSize() / 10, actualSize() * 4);
    relayout();
}

void PageView::relayout()
{
    const QSize view = viewport()->size();
    if (m_fit == Fit::Width)
        m_scale = PreviewLayout::fitWidth(m_pageTwips, view);
    else if (m_fit == Fit::Page)
        m_scale = PreviewLayout::fitPage(m_pageTwips, view);
    // Measured after the fit, since the content's size follows from m_scale.
    const QSize content = layout().contentSize();
    m_scrolling = true; // the current page stays while the scroll bars change
    horizontalScrollBar()->setRange(0, std::max(0, content.width() - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setRange(0, std::max(0, content.height() - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setValue(layout().pageTop(m_current));
    m_scrolling = false;
    viewport()->update();
}

void PageView::followScroll(int value)
{
    if (m_scrolling || pageCount() == 0)
        return;
    // The page under the middle of the view counts as current: in a view 800 pixels high scrolled
    // to 1000, the one at 1400.
    const int index = layout().pageAt(value + viewport()->height() / 2);
    if (index != m_current) {
        m_current = index;
        emit currentPageChanged(index);
    }
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), background);
    const PreviewLayout pages = layout();
    const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const PreviewLayout::Range shown = visiblePages();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    for (int index = shown.first; index <= shown.last; ++index) {
        const QRect sheet = pages.pageRect(index, viewport()->width()).translated(-scrolled);
        painter.fillRect(sheet.translated(ShadowOffset, ShadowOffset), shadow);
        painter.fillRect(sheet, Qt::white);
        painter.save();
        painter.setClipRect(sheet);
        painter.translate(sheet.topLeft());
        painter.scale(m_scale, m_scale);
        // After the scaling, so the origin is in twips like everything paintPage() draws.
        painter.translate(m_origin);
        m_report.paintPage(painter, m_pages, index);
        painter.restore();
    }
}
