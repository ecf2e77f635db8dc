#include "DataR1.h"

#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "PrintedText.h"
#include "RecordSet.h"
#include "ReportRows.h"

#include <QFontMetricsF>
#include <QImageReader>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

// Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside the
// unnamed one.
static void initReportPictures()
{
    Q_INIT_RESOURCE(printing_pictures);
}

namespace
{

constexpr int TwipsPerPoint = 20;

// The fields of the printed columns 1..13.
constexpr std::array<CatalogueFields::Position, PrintLayout::Columns> printedFields = {
    CatalogueFields::Titre,       CatalogueFields::Artiste,     CatalogueFields::Album,
    CatalogueFields::Annee,       CatalogueFields::Genre,       CatalogueFields::Commentaire,
    CatalogueFields::Nom_Fichier, CatalogueFields::Nom_Archive, CatalogueFields::Taille,
    CatalogueFields::Duree,       CatalogueFields::Type,        CatalogueFields::Debit,
    CatalogueFields::Mode,
};

// A font of the given size in twips (the painter's unit, so the size is not scaled twice).
QFont arial(int twips, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(twips);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

const QColor Silver(192, 192, 192);
const QColor Grey(128, 128, 128);
constexpr int LineWidth = 15; // one screen pixel

} // namespace

QString DataR1::defaultTitle()
{
    return QStringLiteral("Liste des MP3");
}

QString DataR1::catalogueFile() const
{
    return m_rows->catalogueFile();
}

DataR1::DataR1(const RecordSet &records) : DataR1(std::make_unique<RecordSetRows>(records))
{
}

DataR1::DataR1(RecordStream &rows) : DataR1(std::make_unique<StreamedRows>(rows))
{
}

DataR1::~DataR1() = default;

// m_metrics is built from m_font, so m_font must stay declared before it in the class. The layout,
// title and time set here are starting values that the setters replace.
DataR1::DataR1(std::unique_ptr<const ReportRows> rows)
    : m_rows(std::move(rows)), m_layout(PrintLayout::compute({})), m_title(defaultTitle()),
      m_printedAt(QDateTime::currentDateTime()), m_font(arial(165)), m_titleFont(arial(315, true)),
      m_nameFont(arial(240, true, true)), m_metrics(m_font)
{
    // The resources must be registered before the reader below opens its path in them.
    initReportPictures();
    QImageReader reader(QStringLiteral(":/printing/trakola.svg"));
    // Set before reading, so that the picture is produced at this size.
    reader.setScaledSize(QSize(32, 32));
    m_logo = reader.read();
}

void DataR1::setMargins(QPagedPaintDevice &device)
{
    device.setPageMargins(QMarginsF(double(LeftMargin) / TwipsPerPoint, double(TopMargin) / TwipsPerPoint,
                                    double(RightMargin) / TwipsPerPoint,
                                    double(BottomMargin) / TwipsPerPoint),
                          QPageLayout::Point);
}

int DataR1::pageHeight(const QPaintDevice &device)
{
    // Device pixels to twips: 6600 pixels at 600 dpi give 6600 * 1440 / 600 = 15840. The fraction
    // is cut off, so the result is not larger than the real height.
    return int(double(device.height()) * TwipsPerInch / device.logicalDpiY());
}

ReportPages::Pagination DataR1::pagination(const QPaintDevice &device) const
{
    // The row count is needed before the first page is painted, because every footer shows the
    // total number of pages.
    return ReportPages::Pagination(pageHeight(device), m_rows->count());
}

void DataR1::useTwips(QPainter &painter, const QPaintDevice &device)
{
    painter.scale(double(device.logicalDpiX()) / TwipsPerInch, double(device.logicalDpiY()) / TwipsPerInch);
}

bool DataR1::print(QPagedPaintDevice &device) const
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    useTwips(painter, device);
    const ReportPages::Pagination pages = pagination(device);
    for (int index = 0; index < pages.pageCount(); ++index) {
        // A new page is asked for only between pages; the device starts on its first one, and a
        // call after the last would add a blank sheet.
        if (index > 0 && !device.newPage())
            return false;
        paintPage(painter, pages, index);
    }
    // The painter is ended first, as some devices report a failure only then. Unreadable rows do
    // not stop the loop: the remaining pages are painted and the print is reported as failed here.
    return painter.end() && readFailure().isEmpty();
}

QString DataR1::readFailure() const
{
    return m_rows->readFailure();
}

void DataR1::paintPage(QPainter &painter, const ReportPages::Pagination &pages, int index) const
{
    // Counted even though painting is const, hence the mutable member; every caller of paintPage
    // adds to it, not only print().
    ++m_paintedPages;
    const ReportPages::Page page = pages.page(index);
    if (page.reportHeader)
        paintReportHeader(painter);
    // The page header band is empty.
    for (int i = 0; i < page.rowCount; ++i)
        paintDetail(painter, page.firstRow + i, page.detailTop + i * ReportPages::DetailHeight);
    paintPageFooter(painter, pages.footerTop(), index + 1, pages.pageCount());
}

void DataR1::paintReportHeader(QPainter &painter) const
{
    // The title, centred in its label. A title wider than the label is written smaller, just small
    // enough to fit whole (on the same baseline); one that does not fit even at the report's own
    // size (a long --title of trakola-cli) is written at that size from the label's left edge and
    // cut at its right edge.
    painter.setPen(Qt::black);
    const QRect titleBox(1827, 127, 5977, 330);
    QFont titleFont = m_titleFont;
    const QString title =
        PrintedText::inBox(m_title, QFontMetricsF(arial(m_font.pixelSize(), true)), titleBox.width());
    titleFont.setPixelSize(
        PrintedText::fittingPixelSize(title, m_titleFont, titleBox.width(), m_font.pixelSize()));
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title);
    const double baseline = titleBox.top() + QFontMetricsF(m_titleFont).ascent();
    painter.setFont(titleFont);
    if (titleWidth <= titleBox.width()) {
        painter.drawText(QPointF(titleBox.left() + (titleBox.width() - titleWidth) / 2, baseline), title);
    } else {
        painter.save();
        painter.setClipRect(titleBox);
        painter.drawText(QPointF(titleBox.left(), baseline), title);
        painter.restore();
    }
    painter.drawImage(QRect(0, 0, 555, 555), m_logo);
    painter.setPen(Grey);
    painter.setFont(m_nameFont);
    painter.drawText(QRect(585, 120, 1440, 345), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     QStringLiteral("Trakola"));
}

void DataR1::paintDetail(QPainter &painter, int row, int top) const
{
    painter.setPen(QPen(Silver, LineWidth));
    painter.drawLine(0, top, PrintLayout::RowWidth, top);
    for (const int left : m_layout.lines)
        painter.drawLine(left, top, left, top + PrintLayout::RowHeight);

    painter.setPen(Qt::black);
    painter.setFont(m_font);
    const QFontMetricsF &metrics = m_metrics;
    // One line, vertically centred in the band.
    const double baseline = top + (PrintLayout::RowHeight - metrics.height()) / 2 + metrics.ascent();
    for (int k = 0; k < PrintLayout::Columns; ++k) {
        const PrintLayout::Column &c = m_layout.columns[size_t(k)];
        if (!c.shown)
            continue;
        const QString text =
            PrintedText::inBox(m_rows->value(row, printedFields[size_t(k)]), metrics, c.width);
        if (text.isEmpty())
            continue;
        // Text longer than its box is cut at the box's edge; a clip costs a lot more than a text
        // (in a PDF above all), so only those get one.
        const bool fits = metrics.horizontalAdvance(text) <= c.width;
        if (!fits) {
            painter.save();
            painter.setClipRect(QRect(c.left, top, c.width, PrintLayout::RowHeight));
        }
        painter.drawText(QPointF(c.left, baseline), text);
        if (!fits)
            painter.restore();
    }
}

void DataR1::paintPageFooter(QPainter &painter, int top, int page, int pageCount) const
{
    // The footer's words are French: so are its date and time, whatever the user's locale (the C
    // locale would write "3 Jan 2027").
    const QLocale locale(QLocale::French, QLocale::France);
    struct Label {
        QRect box;
        Qt::Alignment alignment;
        QString text;
    };
    const Label labels[] = {
        {{60, 75, 795, 210}, Qt::AlignLeft, QStringLiteral("Imprimé le")},
        {{855, 75, 915, 210}, Qt::AlignLeft, locale.toString(m_printedAt.date(), QLocale::ShortFormat)},
        {{1770, 75, 180, 210}, Qt::AlignLeft, QStringLiteral("à")},
        {{1965, 75, 1125, 210}, Qt::AlignLeft, locale.toString(m_printedAt.time(), QLocale::ShortFormat)},
        {{7095, 60, 1440, 240}, Qt::AlignRight, QString::number(page)},
        {{8535, 60, 240, 240}, Qt::AlignHCenter, QStringLiteral("/")},
        {{8745, 60, 870, 240}, Qt::AlignLeft, QString::number(pageCount)},
    };
    painter.setPen(Qt::black);
    painter.setFont(m_font);
    for (const Label &label : labels)
        painter.drawText(label.box.translated(0, top), label.alignment | Qt::AlignTop | Qt::TextSingleLine,
                         label.text);
}
