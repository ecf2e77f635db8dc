#pragma once
// The pages of the report on screen: a scrolling column of pages on grey, each with its shadow.
// Only the pages in sight are painted, straight from the report at the scale of the view, each time
// the view paints; nothing of a page is kept.

#include "PreviewLayout.h"
#include "ReportPages.h"

#include <QAbstractScrollArea>
#include <QPointF>
#include <QSizeF>

class DataR1;

class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class Fit { Width, Page, None }; // None: the zoom chosen with zoomIn / zoomOut

    PageView(const DataR1 &report, QWidget *parent = nullptr);

    // The sheet (twips), where the report's printable area starts on it, and the report's pages.
    void setPages(QSizeF pageTwips, QPointF printableOrigin, const ReportPages::Pagination &pages);

    int pageCount() const { return m_pages.pageCount(); }
    int currentPage() const { return m_current; } // 0-based
    void setCurrentPage(int index);               // scrolls to it
    PreviewLayout layout() const;
    // The pages the view shows now.
    PreviewLayout::Range visiblePages() const;

    void setFit(Fit fit);
    Fit fit() const { return m_fit; }
    void zoomIn();
    void zoomOut();

signals:
    void currentPageChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setScale(double pixelsPerTwip);
    void relayout(); // after a change of scale, size or pages: keeps the current page in sight
    void followScroll(int value);
    double actualSize() const; // pixels per twip at the screen's real size

    const DataR1 &m_report;
    ReportPages::Pagination m_pages{1, 0};
    QSizeF m_pageTwips{11906, 16838};
    QPointF m_origin;
    Fit m_fit = Fit::Width;
    double m_scale = 0.05;
    int m_current = 0;
    bool m_scrolling = false; // the view scrolls itself to a page
};
