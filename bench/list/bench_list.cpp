// trakola-bench-list CORPUS_DIR [--runs R] [--entries N] [--cold]
//
// Drives the real main window (offscreen, shown) and prints, best of R runs:
//   totals_ms  : "Calculer la taille et la durée totale" over every file of corpus-files.txt, from the
//                menu item to the message (each entry shown in turn, as the command does);
//   paints     : how many times the file list repainted during one totals run;
//   dups_ms    : "Rechercher les doublons" over the same list, from the menu item to the message, with
//                dups_paints (repaints of the list) and dups_gap_ms (the longest time the event loop
//                did not turn, seen by a 0 ms timer);
//   remove_ms  : "Effacer" with every other entry of a list of N names selected (N / 2 removed).
// With --cold, the page cache is emptied before each timed totals run (root only: otherwise it prints
// "cold_refused REASON" and ends with status 3), and only the totals are measured.

#include "BenchDriver.h"
#include "CorpusList.h"
#include "DropCache.h"
#include "MainWindowDriver.h"
#include "Messages.h"
#include "frmMain.h"
#include "frmMainForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>

namespace
{
// Counts the paint events of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

int main(int argc, char **argv)
{
    const Bench::OffscreenProgram program;
    QApplication app(argc, argv);
    Bench::Arguments args{{{"runs", {5, 1}}, {"entries", {100000, 2}}}, {"cold"}};
    args.readOrExit(app.arguments(), "trakola-bench-list CORPUS_DIR [--runs R] [--entries N] [--cold]", 1, 1);
    const int runs = args.number("runs"), entries = args.number("entries");
    const bool cold = args.flag("cold");
    // Totals over the corpus, listed as a search lists it.
    const QStringList paths = corpusPaths(QDir(args.paths[0]));
    Bench::ListedMainWindow main;
    if (!main.show(paths))
        return 1;
    frmMain &w = main.window;
    Ui::frmMain *ui = w.form();
    QString message;
    Messages::setHandler([&](const Messages::Box &box) {
        message = box.text;
        return Messages::Answer::Ok;
    });

    PaintCounter counter;
    ui->File1->viewport()->installEventFilter(&counter);
    double bestTotals = 1e30;
    int paints = 0;
    for (int r = 0; r < runs + 1; ++r) { // the first run warms the caches
        counter.paints = 0;
        QString why;
        if (cold && r > 0 && !dropPageCache(&why)) {
            std::printf("cold_refused %s\n", qPrintable(why));
            return 3;
        }
        QElapsedTimer t;
        t.start();
        ui->mnuCalTaille->trigger();
        const double ms = t.nsecsElapsed() / 1e6;
        if (r > 0)
            bestTotals = std::min(bestTotals, ms);
        paints = counter.paints;
    }
    std::printf("files %d\ntotals_ms %.1f\npaints %d\nmessage %s\n", w.fileCount(), bestTotals, paints,
                qPrintable(QString(message).replace(QStringLiteral("\r\n"), QStringLiteral(" | "))));
    if (cold)
        return 0;

    // The duplicate search over the same list: how long, and how responsive meanwhile.
    double bestDups = 1e30, worstGap = 0;
    int dupPaints = 0;
    QString dupMessage;
    for (int r = 0; r < runs + 1; ++r) {
        counter.paints = 0;
        QElapsedTimer sinceTurn;
        double gap = 0;
        QTimer tick;
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            gap = std::max(gap, sinceTurn.nsecsElapsed() / 1e6);
            sinceTurn.restart();
        });
        tick.start();
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        sinceTurn.start();
        ui->mnucDoubles->trigger();
        const double ms = t.nsecsElapsed() / 1e6;
        tick.stop();
        if (r > 0) {
            bestDups = std::min(bestDups, ms);
            worstGap = std::max(worstGap, gap);
        }
        dupPaints = counter.paints;
        dupMessage = message;
    }
    std::printf("dups_ms %.1f\ndups_paints %d\ndups_gap_ms %.1f\ndups_message %s\n", bestDups, dupPaints,
                worstGap, qPrintable(dupMessage));

    // Removal of every other entry of a long list.
    double bestRemove = 1e30;
    QStringList names;
    for (int i = 0; i < entries; ++i)
        names << QStringLiteral("titre %1.mp3").arg(i);
    for (int r = 0; r < runs; ++r) {
        w.clearResults();
        w.addFiles(names, QStringLiteral("/dossier/"));
        QItemSelection selection;
        for (int i = 0; i < entries; i += 2)
            selection.select(ui->File1->model()->index(i, 0), ui->File1->model()->index(i, 0));
        ui->File1->selectionModel()->select(selection, QItemSelectionModel::Select);
        QCoreApplication::processEvents();
        QElapsedTimer t;
        t.start();
        ui->btnEfface->click();
        QCoreApplication::processEvents(); // the repaint of the shorter list
        bestRemove = std::min(bestRemove, t.nsecsElapsed() / 1e6);
        if (w.fileCount() != entries / 2)
            return 1;
    }
    std::printf("entries %d\nremoved %d\nremove_ms %.1f\n", entries, entries - entries / 2, bestRemove);
    Messages::setHandler({});
    return 0;
}
