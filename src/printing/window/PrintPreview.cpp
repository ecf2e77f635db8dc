/*
 * Builds the preview window around one QPrinter, whose page layout decides both the pages shown
 * and the paper printed on. showPages() turns that layout into twips and a pagination for the
 * view, at the start and after each accepted page set-up. The tool bar and the page box go through
 * goToPage(), while scrolling comes back from the view through currentPageChanged; the box's own
 * signals are blocked whenever the window writes to it. Printing goes to ReportPdf for a named PDF
 * file and straight to the printer otherwise.
 */
#include "PrintPreview.h"

#include "DataR1.h"
#include "Messages.h"
#include "PageView.h"
#include "PrintDialogs.h"
#include "ReportPdf.h"

#include <QAction>
#include <QGuiApplication>
#include <QIcon>
#include <QPrinter>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace
{

// With 1440 twips to the inch this is 20, so a sheet 595 points wide is 11900 twips.
constexpr double TwipsPerPoint = double(DataR1::TwipsPerInch) / 72;

QIcon themeIcon(const char *name, const QIcon &fallback = QIcon())
{
    return QIcon::fromTheme(QString::fromLatin1(name), fallback);
}

} // namespace

PreviewWindow::PreviewWindow(const DataR1 &report, QWidget *parent)
    : QDialog(parent), m_report(report), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_view(new PageView(report, this)), m_pageBox(new QSpinBox(this))
{
    setWindowTitle(QStringLiteral("Trakola - Impression..."));
    setWindowIcon(QIcon(QStringLiteral(":/printing/trakola.svg")));
    setModal(true);

    auto *tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("tools"));
    QStyle *look = style();
    // The object name lets an action be found with findChild(); with this window as the
    // connection's context, the slot is dropped when the window goes.
    auto addTool = [&](const char *name, const QString &text, const QIcon &icon, auto slot) {
        QAction *action = tools->addAction(icon, text);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    addTool("actionPrint", QStringLiteral("Imprimer"), themeIcon("document-print"), [this] { print(); });
    addTool("actionPageSetup", QStringLiteral("Mise en page"), themeIcon("document-page-setup"),
            [this] { pageSetup(); });
    tools->addSeparator();
    addTool("actionFirst", QStringLiteral("Première page"),
            themeIcon("go-first", look->standardIcon(QStyle::SP_MediaSkipBackward)), [this] { goToPage(0); });
    addTool("actionPrevious", QStringLiteral("Page précédente"),
            themeIcon("go-previous", look->standardIcon(QStyle::SP_ArrowLeft)),
            [this] { goToPage(currentPage() - 1); });
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pageBox->setAlignment(Qt::AlignRight);
    // The value changes only once typing is finished, so entering 12 does not first jump to page
    // 1.
    m_pageBox->setKeyboardTracking(false);
    tools->addWidget(m_pageBox);
    addTool("actionNext", QStringLiteral("Page suivante"),
            themeIcon("go-next", look->standardIcon(QStyle::SP_ArrowRight)),
            [this] { goToPage(currentPage() + 1); });
    addTool("actionLast", QStringLiteral("Dernière page"),
            themeIcon("go-last", look->standardIcon(QStyle::SP_MediaSkipForward)),
            [this] { goToPage(pageCount() - 1); });
    tools->addSeparator();
    addTool("actionZoomIn", QStringLiteral("Zoom avant"), themeIcon("zoom-in"), [this] { m_view->zoomIn(); });
    addTool("actionZoomOut", QStringLiteral("Zoom arrière"), themeIcon("zoom-out"),
            [this] { m_view->zoomOut(); });
    addTool("actionFitWidth", QStringLiteral("Ajuster à la largeur"), themeIcon("zoom-fit-width"),
            [this] { m_view->setFit(PageView::Fit::Width); });
    addTool("actionFitPage", QStringLiteral("Page entière"), themeIcon("zoom-fit-best"),
            [this] { m_view->setFit(PageView::Fit::Page); });

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(tools);
    column->addWidget(m_view, 1);

    // The box counts from 1, the view from 0.
    connect(m_pageBox, qOverload<int>(&QSpinBox::valueChanged), this, [this](int n) { goToPage(n - 1); });
    connect(m_view, &PageView::currentPageChanged, this, &PreviewWindow::showCurrentPage);

    // The margins come before showPages(), which reads the printable area and the pagination from
    // the printer's layout.
    DataR1::setMargins(*m_printer);
    showPages();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        // Four fifths of the free width and nine tenths of the height: 1920 by 1040 gives 1536 by
        // 936.
        resize(free.width() * 4 / 5, free.height() * 9 / 10);
    }
}

// Defined here, where QPrinter is a complete type, as the unique_ptr needs to delete it; the
// header only declares it.
PreviewWindow::~PreviewWindow() = default;

int PreviewWindow::pageCount() const
{
    return m_view->pageCount();
}

int PreviewWindow::currentPage() const
{
    return m_view->currentPage();
}

void PreviewWindow::showPages()
{
    const QPageLayout paper = m_printer->pageLayout();
    const QRectF sheet = paper.fullRect(QPageLayout::Point);
    const QRectF printable = paper.paintRect(QPageLayout::Point);
    // The view wants the printable area's corner relative to the sheet, in twips: margins of 30
    // points put it 600 twips in from the left and the top.
    m_view->setPages(sheet.size() * TwipsPerPoint, (printable.topLeft() - sheet.topLeft()) * TwipsPerPoint,
                     m_report.pagination(*m_printer));
    // setRange() can change the value when the page count shrinks, and the signal would call
    // goToPage() in the middle of the update.
    const QSignalBlocker quiet(m_pageBox);
    m_pageBox->setRange(1, pageCount());
    m_pageBox->setSuffix(QStringLiteral(" / %1").arg(pageCount()));
    showCurrentPage(currentPage());
}

void PreviewWindow::showCurrentPage(int index)
{
    const QSignalBlocker quiet(m_pageBox);
    m_pageBox->setValue(index + 1);
}

// Takes any index, since the view clamps it: "previous" on the first page asks for -1 and stays on
// 0. The box is written again even when the page did not change, because the view emits nothing
// then.
void PreviewWindow::goToPage(int index)
{
    m_view->setCurrentPage(index);
    showCurrentPage(currentPage());
}

void PreviewWindow::print()
{
    if (!PrintDialogs::print(this, *m_printer))
        return;
    // Read after the dialog, which is where the user chooses the output. A PDF format without a
    // file name takes the other branch and is left to QPrinter.
    const QString file = m_printer->outputFileName();
    if (m_printer->outputFormat() == QPrinter::PdfFormat && !file.isEmpty()) {
        // Into a file: written as the program writes every file (never over the catalogue or a
        // device, whole or not at all), with a French reason when it cannot be.
        QString reason;
        if (!ReportPdf::write(m_report, file, m_printer->pageLayout(), m_report.title(), &reason)) {
            Messages::show(this, QStringLiteral("L'impression dans « %1 » a échoué : %2.").arg(file, reason),
                           Messages::Icon::Critical);
            return; // the preview stays for another try
        }
    } else {
        PrintPreview::print(m_report, *m_printer);
    }
    // Closes the window, which ends exec(); a cancelled dialog or a failed PDF returns earlier and
    // leaves it open.
    accept();
}

void PreviewWindow::pageSetup()
{
    if (!PrintDialogs::pageSetup(this, *m_printer))
        return;
    // Whatever margins the dialog offered, the report keeps its own.
    DataR1::setMargins(*m_printer);
    // The new paper can change the page size and the number of pages, so the view and the page box
    // are both set again.
    showPages();
}

namespace PrintPreview
{

void exec(const DataR1 &report, QWidget *parent)
{
    // On the stack: exec() blocks until the window closes, so the window's reference to report
    // stays valid as long as the caller's object does.
    PreviewWindow window(report, parent);
    window.exec();
}

bool print(const DataR1 &report, QPrinter &printer)
{
    DataR1::setMargins(printer);
    return report.print(printer);
}

} // namespace PrintPreview
