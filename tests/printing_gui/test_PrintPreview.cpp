// The preview window: its title and icon, its pages and the way through them, the pages painted
// only when in sight, the page set-up, and printing to a PDF file as trakola-cli print does.
#include "ColumnTable.h"
#include "DataR1.h"
#include "FileBytes.h"
#include "HostileDestinations.h"
#include "MessageRecorder.h"
#include "PageView.h"
#include "PrintDialogs.h"
#include "PrintFixture.h"
#include "PrintLayout.h"
#include "PrintPreview.h"

#include <QAction>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <memory>
#include <vector>

namespace
{

class Preview : public CatalogueRows
{
protected:
    void TearDown() override
    {
        window.reset();
        report.reset();
        PrintDialogs::setHandler({});
    }

    // The window over a catalogue of n rows, on A4 paper (chosen through the page set-up), shown.
    void open(int n)
    {
        openCatalogue(n);
        report = std::make_unique<DataR1>(rs);
        report->setLayout(PrintLayout::compute(PrintLayout::widthsOf(ColumnTable::defaultTexts())));
        report->setTitle(DataR1::defaultTitle());
        window = std::make_unique<PreviewWindow>(*report);
        window->resize(800, 600);
        setPaper(QPageLayout::Portrait);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void setPaper(QPageLayout::Orientation orientation)
    {
        PrintDialogs::setHandler([orientation](PrintDialogs::Kind kind, QPrinter &printer) {
            EXPECT_EQ(kind, PrintDialogs::Kind::PageSetup);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(orientation);
            return true;
        });
        trigger("actionPageSetup");
    }
    void trigger(const char *name) const
    {
        auto *action = window->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    QString pageBox() const { return window->findChild<QSpinBox *>(QStringLiteral("pageBox"))->text(); }
    PageView *view() const { return window->pageView(); }
    // Repaints the page view now; the pages the report painted for it.
    int repaintCount() const
    {
        QCoreApplication::processEvents();
        const int before = report->paintedPages();
        view()->viewport()->repaint();
        return report->paintedPages() - before;
    }

    std::unique_ptr<DataR1> report;
    std::unique_ptr<PreviewWindow> window;
};

TEST_F(Preview, TitleIconAndModality)
{
    open(10);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Trakola - Impression..."));
    EXPECT_FALSE(window->windowIcon().isNull());
    EXPECT_TRUE(window->isModal());
}

// A4 holds 62 rows under the report header and 65 on the other pages: 1,000 rows make 16 pages.
TEST_F(Preview, PageCountAndNavigation)
{
    open(1000);
    ASSERT_EQ(window->pageCount(), 16);
    EXPECT_EQ(window->currentPage(), 0);
    EXPECT_EQ(pageBox(), QStringLiteral("1 / 16"));

    struct Step {
        const char *action;
        int page;
    };
    const std::vector<Step> steps = {
        {"actionNext", 1},  {"actionNext", 2},      {"actionPrevious", 1}, {"actionLast", 15},
        {"actionNext", 15}, {"actionFirst", 0},     {"actionPrevious", 0}, {"actionFitPage", 0},
        {"actionLast", 15}, {"actionFitWidth", 15}, {"actionZoomOut", 15}, {"actionPrevious", 14},
    };
    for (const Step &step : steps) {
        trigger(step.action);
        EXPECT_EQ(window->currentPage(), step.page) << step.action;
        EXPECT_EQ(pageBox(), QStringLiteral("%1 / 16").arg(step.page + 1)) << step.action;
        const PreviewLayout::Range shown = view()->visiblePages();
        EXPECT_TRUE(shown.first <= step.page && step.page <= shown.last)
            << step.action << ": pages " << shown.first << ".." << shown.last << " in sight";
    }

    // A page number typed in the box.
    auto *box = window->findChild<QSpinBox *>(QStringLiteral("pageBox"));
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("7"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(window->currentPage(), 6);
    EXPECT_EQ(view()->visiblePages().first, 6);

    // Scrolling by hand moves the current page along.
    view()->verticalScrollBar()->setValue(view()->layout().pageTop(10) + 1);
    EXPECT_EQ(window->currentPage(), 10);
    EXPECT_EQ(pageBox(), QStringLiteral("11 / 16"));
}

// Whatever the zoom and the page shown, painting the view paints the pages in sight and no other.
TEST_F(Preview, PaintsOnlyThePagesInSight)
{
    open(1000);
    const std::vector<const char *> actions = {"actionFitWidth", "actionLast",    "actionFitPage",
                                               "actionZoomOut",  "actionZoomOut", "actionZoomOut",
                                               "actionFirst",    "actionZoomIn"};
    bool severalInSight = false;
    for (const char *action : actions) {
        trigger(action);
        const PreviewLayout::Range shown = view()->visiblePages();
        ASSERT_GE(shown.count(), 1) << action;
        EXPECT_LT(shown.count(), window->pageCount()) << action;
        EXPECT_EQ(repaintCount(), shown.count()) << action;
        severalInSight = severalInSight || shown.count() > 1;
    }
    EXPECT_TRUE(severalInSight) << "zoomed out, more than one page is in sight";

    // The page in sight is the report's: the top of the first page is white paper with dark text.
    trigger("actionFitWidth");
    trigger("actionFirst");
    const QImage shot = view()->viewport()->grab().toImage();
    const QRect sheet = view()->layout().pageRect(0, view()->viewport()->width());
    int dark = 0;
    for (int y = sheet.top(); y < std::min(shot.height(), sheet.top() + sheet.height() / 4); ++y)
        for (int x = sheet.left(); x < sheet.right(); ++x)
            dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 50) << "the report's header and first rows are painted";
    EXPECT_EQ(qGray(shot.pixel(sheet.left() + 2, sheet.top() + 2)), 255) << "the page is white";
    EXPECT_LT(qGray(shot.pixel(sheet.left() - 4, sheet.top() + 2)), 255) << "grey around the page";
}

// The page set-up's paper makes the pages: A4 across holds 40 rows under the report header and 43
// on the other pages, so 150 rows take 4 pages instead of 3.
TEST_F(Preview, PageSetUp)
{
    open(150);
    EXPECT_EQ(window->pageCount(), 3);
    trigger("actionLast");
    setPaper(QPageLayout::Landscape);
    EXPECT_EQ(window->pageCount(), 4);
    EXPECT_EQ(pageBox(), QStringLiteral("3 / 4"));
    EXPECT_GT(view()->layout().pageSize().width(), view()->layout().pageSize().height());

    PrintDialogs::setHandler([](PrintDialogs::Kind, QPrinter &printer) {
        printer.setPageOrientation(QPageLayout::Portrait); // then cancelled
        return false;
    });
    trigger("actionPageSetup");
    EXPECT_EQ(window->pageCount(), 4) << "a cancelled set-up changes nothing";
    EXPECT_TRUE(window->isVisible());
}

// Words of a PDF file page by page, without the time of day in the footers (the two files are not
// printed in the same minute).
QList<QStringList> pageTexts(const QString &file)
{
    const PdfText pdf = readPdf(file);
    QList<QStringList> pages;
    const QRegularExpression time(QStringLiteral("^\\d{1,2}:\\d{2}(:\\d{2})?$"));
    for (int page = 1; page <= pdf.pages; ++page) {
        QStringList words;
        for (const PdfWord &w : pdf.onPage(page))
            if (!time.match(w.text).hasMatch())
                words << w.text;
        pages << words;
    }
    return pages;
}

// "Imprimer" onto a PDF file: every page of the preview, the very texts trakola-cli print writes.
TEST_F(Preview, PrintsToPdfAsTheCommandLine)
{
    if (!hasPdfToText())
        GTEST_SKIP() << "pdftotext is not installed";
    open(150);
    trigger("actionLast");
    const QString printed = dir.filePath(QStringLiteral("imprimé.pdf"));
    int asked = 0;
    PrintDialogs::setHandler([&](PrintDialogs::Kind kind, QPrinter &printer) {
        ++asked;
        EXPECT_EQ(kind, PrintDialogs::Kind::Print);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    trigger("actionPrint");
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(window->isVisible()) << "the window closes once printed";
    EXPECT_EQ(window->result(), QDialog::Accepted);

    const QString reference = dir.filePath(QStringLiteral("cli.pdf"));
    QProcess cli;
    // The footer's date in the tests' French, as here.
    QProcessEnvironment french = QProcessEnvironment::systemEnvironment();
    french.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
    cli.setProcessEnvironment(french);
    cli.start(QStringLiteral(TRAKOLA_CLI_PATH), {QStringLiteral("print"), QStringLiteral("--pdf"), reference,
                                                 QStringLiteral("--catalogue"), path});
    ASSERT_TRUE(cli.waitForFinished(120000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    const QList<QStringList> ours = pageTexts(printed);
    const QList<QStringList> theirs = pageTexts(reference);
    ASSERT_EQ(ours.size(), 3);
    ASSERT_EQ(ours.size(), theirs.size());
    for (int page = 0; page < ours.size(); ++page) {
        EXPECT_EQ(ours.at(page).size(), theirs.at(page).size()) << "page " << page + 1;
        for (int i = 0; i < std::min(ours.at(page).size(), theirs.at(page).size()); ++i)
            ASSERT_EQ(ours.at(page).at(i), theirs.at(page).at(i)) << "page " << page + 1 << ", word " << i;
    }
    EXPECT_TRUE(ours.at(0).contains(QStringLiteral("T1")));
    EXPECT_TRUE(ours.at(2).contains(QStringLiteral("T150")));
}

// "Imprimer" into a file never writes over the catalogue, under any name that leads to it, nor over
// a node that is not a regular file: a French message says why, everything stays as it was and the
// preview stays open for another choice.
TEST_F(Preview, PrintingIntoTheCatalogueOrANodeIsRefused)
{
    open(10);
    const QByteArray catalogue = readBytes(path);
    MessageRecorder recorder;
    for (const HostileDestination &d : hostileDestinations(dir.path(), path)) {
        SCOPED_TRACE(d.what);
        const QByteArray there = destinationSnapshot(d.path);
        recorder.boxes.clear();
        PrintDialogs::setHandler([&d](PrintDialogs::Kind, QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(d.path);
            return true;
        });
        trigger("actionPrint");
        ASSERT_EQ(recorder.boxes.size(), 1);
        EXPECT_TRUE(recorder.boxes[0].text.startsWith(
            QStringLiteral("L'impression dans « %1 » a échoué : ").arg(d.path)))
            << qPrintable(recorder.boxes[0].text);
        EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Critical);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(destinationSnapshot(d.path), there);
        EXPECT_EQ(readBytes(path), catalogue);
    }
}

// A cancelled print dialog prints nothing and leaves the preview open.
TEST_F(Preview, CancelledPrint)
{
    open(10);
    const int painted = report->paintedPages();
    PrintDialogs::setHandler([](PrintDialogs::Kind, QPrinter &) { return false; });
    trigger("actionPrint");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(report->paintedPages(), painted);
}

} // namespace
