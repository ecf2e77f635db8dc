#pragma once
// The printed catalogue: a banded report over the shared record set (or the rows of a stream), one
// line of 13 columns per record in the record set's present order. Report header once (the page title
// centred, the program's icon, "Trakola" in grey), a page header and a page footer on every page ("Imprimé
// le" date "à" time on the left, page "/" total on the right), the detail bands between them.
//
// Pages are painted one at a time, on demand: nothing of a page is kept once it is painted, so the
// memory needed does not grow with the number of pages. All report coordinates are twips, from the
// top left corner of the printable area (inside the margins of 1000 twips left and right, 800 top
// and bottom).

#include "PrintLayout.h"
#include "ReportPages.h"

#include <QDateTime>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;
class RecordSet;
class RecordStream;
class ReportRows;

class DataR1
{
public:
    static constexpr int LeftMargin = 1000;
    static constexpr int RightMargin = 1000;
    static constexpr int TopMargin = 800;
    static constexpr int BottomMargin = 800;
    static constexpr int TwipsPerInch = 1440;
    // The title's design caption, also the column dialog's default title.
    static QString defaultTitle();

    // Over records, read each time a page is painted (the record set must outlive the report).
    explicit DataR1(const RecordSet &records);
    // Over the rows of a stream, read as the pages are painted: print() only, once (the stream
    // must outlive the report).
    explicit DataR1(RecordStream &rows);
    ~DataR1();

    void setLayout(const PrintLayout::Layout &layout) { m_layout = layout; }
    const PrintLayout::Layout &layout() const { return m_layout; }
    void setTitle(const QString &title) { m_title = title; } // caption of lblTitrePage
    QString title() const { return m_title; }
    // The file of the catalogue printed: no printed file may take its place.
    QString catalogueFile() const;
    void setPrintedAt(const QDateTime &when) { m_printedAt = when; } // the footer's date and time

    // Puts the report's margins on a page layout (before painting on it).
    static void setMargins(QPagedPaintDevice &device);
    // The height of a page's printable area in twips.
    static int pageHeight(const QPaintDevice &device);
    ReportPages::Pagination pagination(const QPaintDevice &device) const;

    // Paints every page on device, one after the other (device->newPage() between pages). False when
    // the device cannot be painted on (a file that cannot be opened, a printer that refuses).
    // A row that could not be read (from a stream) fails the print too.
    bool print(QPagedPaintDevice &device) const;
    // Why rows could not be read while painting; empty when they all could.
    QString readFailure() const;
    // Paints one page (0-based) on a painter whose unit is the twip and whose origin is the top left
    // corner of the printable area (see useTwips).
    void paintPage(QPainter &painter, const ReportPages::Pagination &pages, int index) const;
    // How many pages this report has painted so far, on any device.
    int paintedPages() const { return m_paintedPages; }
    // Scales painter (opened on device) so that one unit is one twip.
    static void useTwips(QPainter &painter, const QPaintDevice &device);

private:
    explicit DataR1(std::unique_ptr<const ReportRows> rows);
    void paintReportHeader(QPainter &painter) const;
    void paintDetail(QPainter &painter, int row, int top) const;
    void paintPageFooter(QPainter &painter, int top, int page, int pageCount) const;

    std::unique_ptr<const ReportRows> m_rows;
    PrintLayout::Layout m_layout;
    QString m_title;
    QDateTime m_printedAt;
    QFont m_font;            // the report's font, Arial 8.25 pt
    QFont m_titleFont;       // Arial 15.75 pt bold
    QFont m_nameFont;        // Arial 12 pt bold italic
    QFontMetricsF m_metrics; // of m_font
    QImage m_logo;           // the program's 32 x 32 icon
    mutable int m_paintedPages = 0;
};
