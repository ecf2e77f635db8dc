#include "ReportPages.h"

#include <algorithm>

namespace ReportPages {

namespace {
constexpr int FirstDetailTop = ReportHeaderHeight + PageHeaderHeight;

// Detail bands that fit between top and the page footer; at least one, so a page too short for a
// band still moves the report on.
int bandsBetween(int top, int pageHeight)
{
    return std::max(1, (pageHeight - PageFooterHeight - top) / DetailHeight);
}
} // namespace

Pagination::Pagination(int pageHeight, int rowCount)
    : m_pageHeight(pageHeight), m_rowCount(std::max(rowCount, 0)),
      m_first(bandsBetween(FirstDetailTop, pageHeight)), m_other(bandsBetween(PageHeaderHeight, pageHeight))
{
    int pages = 1;
    int rowsOnLast = std::min(m_rowCount, m_first);
    if (m_rowCount > m_first) {
        const int rest = m_rowCount - m_first;
        pages += (rest + m_other - 1) / m_other;
        rowsOnLast = rest - (pages - 2) * m_other;
    }
    const int lastTop = pages == 1 ? FirstDetailTop : PageHeaderHeight;
    if (lastTop + rowsOnLast * DetailHeight + ReportFooterHeight > footerTop())
        ++pages; // the report footer goes on a page of its own
    m_pageCount = pages;
}

Page Pagination::page(int index) const
{
    Page p;
    p.reportHeader = index == 0;
    p.detailTop = index == 0 ? FirstDetailTop : PageHeaderHeight;
    p.firstRow = index == 0 ? 0 : std::min(m_rowCount, m_first + (index - 1) * m_other);
    p.rowCount = std::min(m_rowCount - p.firstRow, index == 0 ? m_first : m_other);
    return p;
}

} // namespace ReportPages
