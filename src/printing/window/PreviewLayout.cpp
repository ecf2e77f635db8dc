/*
 * Turns page indexes into pixel positions and back. The page size is rounded once, in the
 * constructor, and pages repeat at one whole-pixel pitch, so finding a page takes a division
 * instead of a walk through the column.
 */
#include "PreviewLayout.h"

#include <algorithm>
#include <cmath>

PreviewLayout::PreviewLayout(QSizeF pageTwips, int pageCount, double pixelsPerTwip)
    : m_pageTwips(pageTwips), m_pageCount(std::max(pageCount, 0)), m_scale(pixelsPerTwip),
      m_pageSize(std::max(1, int(std::lround(pageTwips.width() * pixelsPerTwip))),
                 std::max(1, int(std::lround(pageTwips.height() * pixelsPerTwip))))
{
}

QSize PreviewLayout::contentSize() const
{
    return QSize(m_pageSize.width() + 2 * Gap, m_pageCount * pitch() + Gap);
}

QRect PreviewLayout::pageRect(int index, int viewWidth) const
{
    const int left = std::max(Gap, (viewWidth - m_pageSize.width()) / 2);
    return QRect(QPoint(left, pageTop(index) + Gap), m_pageSize);
}

PreviewLayout::Range PreviewLayout::pagesIn(int top, int height) const
{
    Range range;
    if (m_pageCount == 0 || height <= 0)
        return range;
    const int bottom = top + height; // exclusive
    // Page i covers [Gap + i * pitch, Gap + i * pitch + page height).
    const int aboveFirst = top - Gap - m_pageSize.height(); // a page ending here is above the band
    // With pages 100 high the pitch is 116: top 116 gives 0, hence page 1, as page 0 ends there.
    // Negative values are caught first, because division rounds toward zero and -5 would also give
    // page 1.
    range.first = aboveFirst < 0 ? 0 : aboveFirst / pitch() + 1;
    range.last = std::min(m_pageCount - 1, bottom - Gap <= 0 ? -1 : (bottom - Gap - 1) / pitch());
    return range;
}

int PreviewLayout::pageAt(int y) const
{
    if (m_pageCount == 0)
        return 0;
    // Taking off half a gap puts the switch to the next page in the middle of the gap.
    return std::clamp((y - Gap / 2) / pitch(), 0, m_pageCount - 1);
}

int PreviewLayout::pageTop(int index) const
{
    return index * pitch();
}

double PreviewLayout::fitWidth(QSizeF pageTwips, QSize view)
{
    // The floor of one pixel keeps the scale positive in a view narrower than its two gaps.
    return std::max(1.0, double(view.width() - 2 * Gap)) / pageTwips.width();
}

double PreviewLayout::fitPage(QSizeF pageTwips, QSize view)
{
    const double tall = std::max(1.0, double(view.height() - 2 * Gap)) / pageTwips.height();
    return std::min(fitWidth(pageTwips, view), tall);
}
