// trakola-bench-print CATALOGUE (pdf FILE | preview) [--runs N]
//
// Prints the catalogue's report with the default widths, A4, and reports:
//   ms       : milliseconds, best of the runs; "pdf": every page painted into FILE; "preview": from
//              the creation of the preview window to its first page painted on screen (offscreen),
//              then the time to show the last page and to go back to the first is on its own line;
//   pages    : the page count;
//   rss_kib  : the growth of the process's peak resident memory over the first run, in KiB.
#include "BenchDriver.h"
#include "CatalogueStore.h"
#include "ColumnTable.h"
#include "DataR1.h"
#include "PageView.h"
#include "PrintLayout.h"
#include "PrintPreview.h"
#include "RecordSet.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPdfWriter>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{

long peakKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Paints every page into a PDF file; the page count.
int printPdf(const DataR1 &report, const QString &file)
{
    QPdfWriter pdf(file);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    DataR1::setMargins(pdf);
    report.print(pdf);
    return report.pagination(pdf).pageCount();
}

// Opens the preview window and paints its first page on screen; the page count.
int openPreview(const DataR1 &report)
{
    PreviewWindow window(report);
    window.show();
    QCoreApplication::processEvents();
    window.pageView()->viewport()->repaint();
    return window.pageCount();
}

// In an open preview: shows the last page, then the first again, each painted; milliseconds.
double leafThrough(const DataR1 &report)
{
    PreviewWindow window(report);
    window.show();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    for (const char *name : {"actionLast", "actionFirst"}) {
        window.findChild<QAction *>(QString::fromLatin1(name))->trigger();
        window.pageView()->viewport()->repaint();
    }
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Bench::Arguments args{{{"runs", {3, 1}}}};
    args.readOrExit(app.arguments(), "trakola-bench-print CATALOGUE (pdf FILE | preview) [--runs N]", 2, 3);
    const bool pdf = args.paths[1] == QLatin1String("pdf");
    if (pdf != (args.paths.size() == 3)) {
        std::fprintf(stderr, "usage: trakola-bench-print CATALOGUE (pdf FILE | preview) [--runs N]\n");
        return 2;
    }
    const int runs = args.number("runs");

    CatalogueStore store;
    RecordSet records;
    if (!store.open(args.paths[0], CatalogueStore::Access::ReadOnly) || !records.open(&store)) {
        std::fprintf(stderr, "catalogue: %s\n", qPrintable(store.errorText()));
        return 1;
    }
    DataR1 report(records);
    report.setLayout(PrintLayout::compute(PrintLayout::widthsOf(ColumnTable::defaultTexts())));

    const long before = peakKib();
    double best = 1e18;
    int pages = 0;
    long growth = 0;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        pages = pdf ? printPdf(report, args.paths[2]) : openPreview(report);
        best = std::min(best, t.nsecsElapsed() / 1e6);
        if (r == 0)
            growth = peakKib() - before;
    }
    std::printf("ms %.1f\npages %d\nrss_kib %ld\nrows %d\n", best, pages, growth, records.RecordCount());
    if (!pdf)
        std::printf("leaf_ms %.1f\n", leafThrough(report));
    return 0;
}
