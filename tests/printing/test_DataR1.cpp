// The printed catalogue read back from PDF (texts and their places) and from a page painted on an
// image (the separator lines).
#include "ColumnTable.h"
#include "DataR1.h"
#include "PrintFixture.h"
#include "PrintLayout.h"
#include "StoreRecordStream.h"

#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace
{

// Checks the printed catalogue in two ways: words and their places are read back from a PDF, and
// lines and clipping are looked up as pixels on a painted image. Both start from a temporary
// catalogue of generated rows opened by openCatalogue, over which a DataR1 report is built and
// given a layout before it prints. Expected places are in twips, as the report counts them, and
// are converted to points for the PDF or to pixels of 10 twips for the image.
constexpr double TwipsPerPoint = 20.0;

PrintLayout::Layout defaultLayout()
{
    return PrintLayout::compute(PrintLayout::widthsOf(ColumnTable::defaultTexts()));
}

// Points from the left edge of the paper of a report x in twips.
double pagePoints(int twips)
{
    // A report x counts from the left margin, not from the paper's edge. A left of 771 twips lies
    // 771 / 20 = 38.55 points inside that margin.
    return (DataR1::LeftMargin + twips) / TwipsPerPoint;
}

class ReportPdf : public CatalogueRows
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running.
        if (!hasPdfToText())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    }

    // Prints the report over rs to a PDF file on the given paper and reads it back.
    PdfText print(DataR1 &report, QPageSize::PageSizeId paper = QPageSize::A4)
    {
        const QString file = dir.filePath(QStringLiteral("report.pdf"));
        {
            // The inner scope destroys the writer before readPdf opens the file.
            QPdfWriter pdf(file);
            pdf.setPageSize(QPageSize(paper));
            DataR1::setMargins(pdf);
            EXPECT_TRUE(report.print(pdf));
        }
        return readPdf(file);
    }

    // The words of the detail rows in reading order (page, top, left).
    static QList<PdfWord> inReadingOrder(QList<PdfWord> words)
    {
        std::stable_sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
            if (a.page != b.page)
                return a.page < b.page;
            // Tops less than a point apart count as one line, so that small differences in height
            // do not break the order from left to right.
            if (std::abs(a.yMin - b.yMin) > 1)
                return a.yMin < b.yMin;
            return a.xMin < b.xMin;
        });
        return words;
    }
};

} // namespace

TEST_F(ReportPdf, TitleOnceAndFooterOnEveryPageWithTheTotal)
{
    ASSERT_NO_FATAL_FAILURE(openCatalogue(150)); // 62 + 65 + 23: three pages on A4
    DataR1 report(rs);
    report.setLayout(defaultLayout());
    report.setTitle(QStringLiteral("Discothèque_Dupont"));
    report.setPrintedAt(QDateTime(QDate(2026, 3, 7), QTime(9, 5)));
    const PdfText pdf = print(report);
    ASSERT_EQ(pdf.pages, 3);

    const QList<PdfWord> title = pdf.matching(QStringLiteral("Discothèque_Dupont"));
    ASSERT_EQ(title.size(), 1);
    EXPECT_EQ(title[0].page, 1);
    // Centred in its label (1827 .. 7804).
    EXPECT_NEAR((title[0].xMin + title[0].xMax) / 2, pagePoints(1827 + 5977 / 2), 2.0);
    const QList<PdfWord> name = pdf.matching(QStringLiteral("Trakola"));
    ASSERT_EQ(name.size(), 1);
    EXPECT_EQ(name[0].page, 1);

    for (int page = 1; page <= pdf.pages; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        // The footer band: the last 360 twips above the bottom margin.
        const double footerTop = pdf.pageHeight - (DataR1::BottomMargin + 360) / TwipsPerPoint;
        QStringList left, right;
        for (const PdfWord &w : inReadingOrder(pdf.onPage(page))) {
            if (w.yMin < footerTop)
                continue;
            (w.xMin < pagePoints(7095) ? left : right) << w.text;
        }
        EXPECT_EQ(left.join(QLatin1Char(' ')), QStringLiteral("Imprimé le 07/03/2026 à 09:05"));
        EXPECT_EQ(right.join(QLatin1Char(' ')), QStringLiteral("%1 / 3").arg(page));
        // The page number ends at the right edge of its label.
        const QList<PdfWord> number = pdf.matching(QString::number(page));
        const bool atRight = std::any_of(number.begin(), number.end(), [&](const PdfWord &w) {
            return w.page == page && std::abs(w.xMax - pagePoints(7095 + 1440)) < 1.5;
        });
        EXPECT_TRUE(atRight);
    }
}

TEST_F(ReportPdf, RecordsInTheRecordSetOrder)
{
    ASSERT_NO_FATAL_FAILURE(openCatalogue(150));
    for (const QString &order : {QString(), QStringLiteral("Artiste")}) {
        SCOPED_TRACE(order.toStdString());
        ASSERT_TRUE(rs.Sort(order));
        DataR1 report(rs);
        report.setLayout(defaultLayout());
        const PdfText pdf = print(report);
        QStringList titles;
        QStringList artists;
        const QRegularExpression title(QStringLiteral("^T[0-9]+$")), artist(QStringLiteral("^A[0-9]{5}$"));
        for (const PdfWord &w : inReadingOrder(pdf.words)) {
            if (title.match(w.text).hasMatch())
                titles << w.text;
            if (artist.match(w.text).hasMatch())
                artists << w.text;
        }
        QStringList expectedTitles, expectedArtists;
        for (int row = 0; row < rs.RecordCount(); ++row) {
            expectedTitles << rs.value(row, CatalogueFields::Titre);
            expectedArtists << rs.value(row, CatalogueFields::Artiste);
        }
        EXPECT_EQ(titles, expectedTitles);
        EXPECT_EQ(artists, expectedArtists);
        if (!order.isEmpty()) {
            QStringList sorted = artists;
            std::sort(sorted.begin(), sorted.end());
            EXPECT_EQ(artists, sorted);
            EXPECT_NE(titles.first(), QStringLiteral("T1")) << "the rows moved with the sort";
        }
    }
}

TEST_F(ReportPdf, RowsReadFromTheFileAsThePagesArePaintedGiveTheSamePages)
{
    ASSERT_NO_FATAL_FAILURE(openCatalogue(150));
    for (const QString &order : {QString(), QStringLiteral("Artiste")}) {
        SCOPED_TRACE(order.toStdString());
        ASSERT_TRUE(rs.Sort(order));
        const QDateTime when(QDate(2026, 3, 4), QTime(5, 6));
        DataR1 fromMemory(rs);
        fromMemory.setLayout(defaultLayout());
        fromMemory.setPrintedAt(when);
        const PdfText expected = print(fromMemory);
        StoreRecordStream rows(store);
        ASSERT_TRUE(
            rows.open(RecordFilter::everyRow(), order.isEmpty() ? 0 : CatalogueFields::position(order)));
        DataR1 streamed(rows);
        streamed.setLayout(defaultLayout());
        streamed.setPrintedAt(when);
        const PdfText got = print(streamed);
        EXPECT_EQ(got.pages, expected.pages);
        ASSERT_EQ(got.words.size(), expected.words.size());
        for (qsizetype i = 0; i < got.words.size(); ++i) {
            const PdfWord &a = got.words.at(i), &b = expected.words.at(i);
            ASSERT_EQ(a.text, b.text) << "word " << i;
            EXPECT_EQ(a.page, b.page);
            EXPECT_NEAR(a.xMin, b.xMin, 0.01);
            EXPECT_NEAR(a.yMin, b.yMin, 0.01);
        }
    }
}

TEST_F(ReportPdf, WorkedExampleLefts)
{
    ASSERT_NO_FATAL_FAILURE(openCatalogue(3));
    DataR1 report(rs);
    report.setLayout(defaultLayout());
    const PdfText pdf = print(report);
    // First row, at the lefts of the worked example.
    const int lefts[] = {50, 771, 1592, 2139, 2522, 2960, 3781, 5423, 6162, 6600, 6972, 7793, 8696};
    const CatalogueFields::Position fields[] = {
        CatalogueFields::Titre,       CatalogueFields::Artiste,     CatalogueFields::Album,
        CatalogueFields::Annee,       CatalogueFields::Genre,       CatalogueFields::Commentaire,
        CatalogueFields::Nom_Fichier, CatalogueFields::Nom_Archive, CatalogueFields::Taille,
        CatalogueFields::Duree,       CatalogueFields::Type,        CatalogueFields::Debit,
        CatalogueFields::Mode};
    for (int k = 0; k < 13; ++k) {
        const QString text = rs.value(0, fields[k]);
        const QList<PdfWord> found = pdf.matching(text);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // Within a pixel at 72 dots per inch (one point).
        EXPECT_NEAR(found[0].xMin, pagePoints(lefts[k]), 1.0) << text.toStdString();
    }
}

TEST_F(ReportPdf, HiddenAndUnprintedColumnsAreAbsent)
{
    ASSERT_NO_FATAL_FAILURE(openCatalogue(20));
    QStringList texts = ColumnTable::defaultTexts();
    texts[2] = QStringLiteral("0"); // Album
    texts[9] = QString();           // Durée: an empty box
    DataR1 report(rs);
    report.setLayout(PrintLayout::compute(PrintLayout::widthsOf(texts)));
    const PdfText pdf = print(report);
    for (const char *absent : {"Alb[0-9]+", "D[0-9]+", "Crc[0-9]+", "Cop[0-9]+", "Ori[0-9]+", "Emp[0-9]+"})
        EXPECT_TRUE(pdf.matching(QString::fromLatin1(absent)).isEmpty()) << absent;
    EXPECT_EQ(pdf.matching(QStringLiteral("Y[0-9]+")).size(), 20);
    EXPECT_EQ(pdf.matching(QStringLiteral("Ty[0-9]+")).size(), 20);
    // Year (column 4) now starts where the album started.
    const QList<PdfWord> y1 = pdf.matching(QStringLiteral("Y1"));
    ASSERT_EQ(y1.size(), 1);
    EXPECT_NEAR(y1[0].xMin, pagePoints(report.layout().columns[2].left), 1.0);
}

TEST_F(ReportPdf, A4AndLetterBothFit)
{
    ASSERT_NO_FATAL_FAILURE(openCatalogue(100));
    DataR1 report(rs);
    report.setLayout(defaultLayout());
    for (const auto paper : {QPageSize::A4, QPageSize::Letter}) {
        SCOPED_TRACE(paper == QPageSize::A4 ? "A4" : "Letter");
        const PdfText pdf = print(report, paper);
        ASSERT_GT(pdf.pages, 1);
        const double rightEdge = pdf.pageWidth - DataR1::RightMargin / TwipsPerPoint;
        const double bottomEdge = pdf.pageHeight - DataR1::BottomMargin / TwipsPerPoint;
        for (const PdfWord &w : pdf.words) {
            EXPECT_LE(w.xMax, rightEdge + 0.5) << w.text.toStdString();
            EXPECT_LE(w.yMax, bottomEdge + 0.5) << w.text.toStdString();
        }
        EXPECT_EQ(pdf.matching(QStringLiteral("T[0-9]+")).size(), 100);
        EXPECT_EQ(pdf.matching(QStringLiteral("Imprimé")).size(), pdf.pages);
    }
}

// The first detail band of page 1 painted on an image of 144 dots per inch (10 twips a pixel): the
// silver vertical lines stand at the lefts of the worked example.
using ReportImage = CatalogueRows;

TEST_F(ReportImage, SeparatorLinesOfTheWorkedExample)
{
    ASSERT_NO_FATAL_FAILURE(openCatalogue(1));
    DataR1 report(rs);
    const PrintLayout::Layout layout = defaultLayout();
    report.setLayout(layout);
    QImage page(1000, 1600, QImage::Format_RGB32);
    page.setDotsPerMeterX(5669); // 144 dpi
    page.setDotsPerMeterY(5669);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        DataR1::useTwips(painter, page);
        report.paintPage(painter, ReportPages::Pagination(15238, 1), 0);
    }
    const QRgb silver = qRgb(192, 192, 192);
    const int y = (750 + 112) / 10; // the middle of the first band
    auto silverNear = [&](int x) {
        for (int dx = -1; dx <= 1; ++dx)
            if (page.valid(x + dx, y) && page.pixel(x + dx, y) == silver)
                return true;
        return false;
    };
    const int lines[] = {0, 746, 1567, 2114, 2497, 2935, 3756, 5398, 6137, 6575, 6947, 7768, 8671, 9620};
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(layout.lines[size_t(i)], lines[i]);
        EXPECT_TRUE(silverNear(int(std::lround(lines[i] / 10.0)))) << "Line" << i + 1 << " at " << lines[i];
        if (i < 13) {
            EXPECT_FALSE(silverNear(lines[i] / 10 + 6)) << "nothing silver just right of Line" << i + 1;
        }
    }
    // The top rule runs across the row.
    EXPECT_EQ(page.pixel(480, 75), silver);
    EXPECT_NE(page.pixel(480, 75 - 3), silver);
}

// A text longer than its box stops at the box's edge: nothing of it in the empty column after it.
TEST_F(ReportImage, LongTextIsCutAtItsBox)
{
    ASSERT_NO_FATAL_FAILURE(openCatalogue(0));
    ASSERT_EQ(
        sql(path, QStringLiteral("INSERT INTO ListeMP3 (Titre, Artiste) VALUES "
                                 "('Un titre bien trop long pour sa colonne, qui continue encore', '')")),
        QByteArray());
    ASSERT_TRUE(rs.open(&store));
    DataR1 report(rs);
    report.setLayout(defaultLayout());
    QImage page(1000, 1600, QImage::Format_RGB32);
    page.setDotsPerMeterX(5669); // 144 dpi: 10 twips a pixel
    page.setDotsPerMeterY(5669);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        DataR1::useTwips(painter, page);
        report.paintPage(painter, ReportPages::Pagination(15238, 1), 0);
    }
    auto darkIn = [&](int fromX, int toX) {
        for (int x = fromX; x < toX; ++x)
            for (int y = 76; y < 97; ++y)
                if (qGray(page.pixel(x, y)) < 100)
                    return true;
        return false;
    };
    EXPECT_TRUE(darkIn(6, 77)) << "the title's start is printed";
    EXPECT_FALSE(darkIn(79, 158)) << "nothing beyond column 1 (ends at 771 twips) in the empty artist column";
}

namespace
{

// The dialog's longest title (50 characters), wider than its label at the title's own size.
const QString LongestTitle = QStringLiteral("Liste des MP3 de la collection de Jean-Pierre Roux");

// The first and last columns with ink in the title's band (127 .. 457 twips) of page 1 painted at
// 144 dpi (10 twips a pixel), right of the "Trakola" label; -1, -1 when there is none.
std::pair<int, int> titleInk(const RecordSet &rs, const QString &title)
{
    DataR1 report(rs);
    report.setLayout(defaultLayout());
    report.setTitle(title);
    QImage page(1000, 1600, QImage::Format_RGB32);
    page.setDotsPerMeterX(5669);
    page.setDotsPerMeterY(5669);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        DataR1::useTwips(painter, page);
        report.paintPage(painter, ReportPages::Pagination(15238, 1), 0);
    }
    int first = -1, last = -1;
    for (int x = 165; x < page.width(); ++x)
        for (int y = 13; y < 46; ++y)
            if (qGray(page.pixel(x, y)) < 160) {
                if (first < 0)
                    first = x;
                last = x;
            }
    return {first, last};
}

// The words of page 1's report header (above the first detail band) that stand inside the title's
// label (1827 .. 7804 twips): what of the title shows, the label cutting off the rest.
QString titleWords(const PdfText &pdf)
{
    QStringList words;
    for (const PdfWord &w : pdf.onPage(1))
        if (w.yMax < (DataR1::TopMargin + 585) / TwipsPerPoint && w.xMin >= pagePoints(1827) - 0.5 &&
            w.xMax <= pagePoints(1827 + 5977) + 0.5)
            words << w.text;
    return words.join(QLatin1Char(' '));
}

} // namespace

// The label holds the title from 1827 to 7804 twips (pixels 183 to 780 here). A short title keeps
// its size; the longest title of the dialog is written smaller, whole, centred; a title too long
// even at the report's own size starts at the label's left edge and is cut at its right edge only.
TEST_F(ReportImage, TheTitleStaysInItsLabelWholeAndCentredOrCutAtItsEndOnly)
{
    openCatalogue(1);
    ASSERT_EQ(LongestTitle.size(), 50);
    const struct {
        const char *what;
        QString title;
        bool centred;
    } cases[] = {
        {"short", QStringLiteral("Liste des MP3"), true},
        {"the dialog's longest", LongestTitle, true},
        {"longer than the report's size fits", LongestTitle.repeated(3), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto [first, last] = titleInk(rs, c.title);
        ASSERT_GE(first, 0);
        EXPECT_GE(first, 183);
        EXPECT_LE(last, 780);
        if (c.centred) {
            EXPECT_NEAR((first + last) / 2.0, (1827 + 5977 / 2) / 10.0, 3.0);
        } else {
            EXPECT_LE(first, 186) << "from the label's left edge";
            EXPECT_GE(last, 775) << "to its right edge";
        }
    }
    // The short title keeps the title's size: wider than the same words in a smaller size would be.
    const auto [shortFirst, shortLast] = titleInk(rs, QStringLiteral("Liste des MP3"));
    EXPECT_GT(shortLast - shortFirst, 170);
}

TEST_F(ReportPdf, TheLongestTitleIsPrintedWholeAndALongerOneFromItsStart)
{
    openCatalogue(1);
    DataR1 report(rs);
    report.setLayout(defaultLayout());
    report.setTitle(LongestTitle);
    EXPECT_EQ(titleWords(print(report)), LongestTitle);
    report.setTitle(LongestTitle.repeated(3));
    const QString shown = titleWords(print(report));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Liste des MP3 de la collection"))) << qPrintable(shown);
}

// The footer's date and time are French, as its words, whatever the locale: "Imprimé le 07/03/2026
// à 09:05" under the C locale too, not "Imprimé le 7 Mar 2026".
TEST_F(ReportPdf, TheFooterDateIsFrenchUnderAnyLocale)
{
    openCatalogue(1);
    for (const QLocale &locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        const QLocale previous;
        QLocale::setDefault(locale);
        DataR1 report(rs);
        report.setLayout(defaultLayout());
        report.setPrintedAt(QDateTime(QDate(2027, 1, 3), QTime(20, 15)));
        const PdfText pdf = print(report);
        QLocale::setDefault(previous);
        const double footerTop = pdf.pageHeight - (DataR1::BottomMargin + 360) / TwipsPerPoint;
        QStringList left;
        for (const PdfWord &w : inReadingOrder(pdf.onPage(1)))
            if (w.yMin >= footerTop && w.xMin < pagePoints(7095))
                left << w.text;
        EXPECT_EQ(left.join(QLatin1Char(' ')), QStringLiteral("Imprimé le 03/01/2027 à 20:15"));
    }
}
