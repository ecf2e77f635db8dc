#pragma once
// Where the pages of the preview fall on screen: the pages one under the other, centred across the
// view, a gap of grey around each, all of them at one scale (screen pixels per twip). Knows which
// pages a part of the view shows and the scales that fit a page to the view, without painting.

#include <QRect>
#include <QSize>
#include <QSizeF>

class PreviewLayout
{
public:
    static constexpr int Gap = 16; // pixels of grey around each page

    // pageTwips: the whole sheet in twips; pixelsPerTwip: the scale on screen.
    PreviewLayout(QSizeF pageTwips, int pageCount, double pixelsPerTwip);

    int pageCount() const { return m_pageCount; }
    double pixelsPerTwip() const { return m_scale; }
    QSize pageSize() const { return m_pageSize; } // one page on screen, in pixels

    // The size of the whole column of pages, for a view viewWidth pixels wide.
    QSize contentSize() const;
    // Page index in content coordinates (the view scrolled to the top left).
    QRect pageRect(int index, int viewWidth) const;
    // The first and last pages that the band [top, top + height) of the content shows (first > last
    // when it shows none).
    struct Range {
        int first = 0;
        int last = -1;
        int count() const { return last >= first ? last - first + 1 : 0; }
    };
    Range pagesIn(int top, int height) const;
    // The page under the content height y (the nearest one in a gap).
    int pageAt(int y) const;
    // The content height at which page index starts, gap included (what the view scrolls to).
    int pageTop(int index) const;

    // The scales at which a page fills the view's width, or fits whole in it.
    static double fitWidth(QSizeF pageTwips, QSize view);
    static double fitPage(QSizeF pageTwips, QSize view);

private:
    int pitch() const { return m_pageSize.height() + Gap; }

    QSizeF m_pageTwips;
    int m_pageCount;
    double m_scale;
    QSize m_pageSize;
};
