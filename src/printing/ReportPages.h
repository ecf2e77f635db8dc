#pragma once
// How the catalogue report's bands fall on its pages: the report header once at the top of the
// first page, the page header at the top of every page and the page footer at its bottom, one
// detail band per record in between. The report footer after the last record is empty and takes no
// room: a full last page is the last page. All heights in twips.

namespace ReportPages
{

constexpr int ReportHeaderHeight = 585;
constexpr int PageHeaderHeight = 165;
constexpr int DetailHeight = 225;
constexpr int PageFooterHeight = 360;
constexpr int ReportFooterHeight = 180;

struct Page {
    int firstRow = 0;
    int rowCount = 0;
    bool reportHeader = false; // the first page
    int detailTop = 0;         // top of its first detail band
};

class Pagination
{
public:
    // pageHeight: the height of the printable area of a page (inside the margins).
    Pagination(int pageHeight, int rowCount);

    int pageCount() const { return m_pageCount; }
    int rowsOnFirstPage() const { return m_first; }
    int rowsPerPage() const { return m_other; }
    Page page(int index) const; // index 0..pageCount() - 1
    int footerTop() const { return m_pageHeight - PageFooterHeight; }

private:
    int m_pageHeight;
    int m_rowCount;
    int m_first; // detail bands on the first page, under the report header
    int m_other; // detail bands on every later page
    int m_pageCount;
};

} // namespace ReportPages
