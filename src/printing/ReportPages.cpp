#include "ReportPages.h"

#include <algorithm>

namespace ReportPages
{

namespace
{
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
    // The report footer is empty: it never takes a page of its own.
    m_pageCount = 1;
    if (m_rowCount > m_first)
        m_pageCount += (m_rowCount - m_first + m_other - 1) / m_other;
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
