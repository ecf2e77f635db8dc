// trakola-bench-add-gui PROGRAM_DIR FOLDER [--runs N] [--stops M] [--cold]
//
// PROGRAM_DIR holds an empty Trakola.mdb (copied afresh for every run). The main window lists every
// file of FOLDER (as a search of it would); the catalogue window adds them all through "&Ajouter
// tout" (offscreen), and prints:
//   add_ms   : milliseconds from the click on "&Ajouter tout" (options dialog answered at once) to
//              the end of the add, median of the runs after a warm-up run;
//   add_best_ms : the best of those runs;
//   stop     : milliseconds from a click on "Arrêter" arriving during the add to its handling.
// With --cold, the page cache is emptied just before each click on "&Ajouter tout" after the warm-up
// (root only: otherwise it prints "cold_refused REASON" and ends with status 3).
#include "../common/DropCache.h"
#include "AppContext.h"
#include "GuiDriver.h"
#include "Messages.h"
#include "frmBase.h"
#include "frmBaseForm.h"
#include "frmMain.h"
#include "frmMainForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
using GuiDriver::median;

void postClick(QWidget *w)
{
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    const QPointF g = w->mapToGlobal(p);
    QCoreApplication::postEvent(
        w, new QMouseEvent(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        w, new QMouseEvent(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Bench::Arguments args{{{"runs", {3, 1}}, {"stops", {4, 0}}}, {"cold"}};
    args.readOrExit(app.arguments(),
                    "trakola-bench-add-gui PROGRAM_DIR FOLDER [--runs N] [--stops M] [--cold]", 2, 2);
    const int runs = args.number("runs"), stops = args.number("stops");
    const bool cold = args.flag("cold");
    const GuiDriver::Setup setup(args.paths[0], args.paths[1]);
    Messages::setHandler([](const Messages::Box &box) {
        std::fprintf(stderr, "message: %s\n", qPrintable(box.text));
        return Messages::Answer::Ok;
    });

    QElapsedTimer clock;
    clock.start();
    std::vector<double> addMs, stopHandled, stopEnded;
    int rows = 0;
    // Warm-up, timed runs, then runs stopped at spread-out moments.
    for (int r = 0; r < 1 + runs + stops; ++r) {
        const auto run = GuiDriver::freshRun(setup);
        if (!run)
            return 1;
        frmBase *base = run->base();
        const bool stopRun = r > runs;
        qint64 postedAt = 0, handledAt = 0;
        if (stopRun) {
            const double total = median(addMs);
            const int delay = int(total * 0.8 * (r - runs - 0.5) / stops);
            QObject::connect(base->form()->btnFermer, &QAbstractButton::clicked, base,
                             [&] { handledAt = clock.nsecsElapsed(); });
            QTimer::singleShot(delay, base, [&, base] {
                postedAt = clock.nsecsElapsed();
                postClick(base->form()->btnFermer);
            });
        }
        QString why;
        if (cold && r >= 1 && !dropPageCache(&why)) {
            std::printf("cold_refused %s\n", qPrintable(why));
            return 3;
        }
        GuiDriver::answerOptionsDialog();
        const qint64 start = clock.nsecsElapsed();
        base->form()->btnAjoutTout->click();
        const qint64 end = clock.nsecsElapsed();
        rows = run->context().dataE1().rsListeMP3().RecordCount();
        if (r >= 1 && !stopRun)
            addMs.push_back((end - start) / 1e6);
        if (stopRun && postedAt && handledAt) {
            stopHandled.push_back((handledAt - postedAt) / 1e6);
            stopEnded.push_back((end - postedAt) / 1e6);
            std::printf("stop after %.0f ms: handled %.1f ms, add ended %.1f ms, %d rows kept\n",
                        (postedAt - start) / 1e6, stopHandled.back(), stopEnded.back(), rows);
        }
        base->close();
    }
    std::printf("files %d\nadd_ms %.1f\nadd_best_ms %.1f\n", int(setup.names.size()), median(addMs),
                addMs.empty() ? 0.0 : *std::min_element(addMs.begin(), addMs.end()));
    if (!stopHandled.empty())
        std::printf("stop_handled_max_ms %.1f\nstop_ended_max_ms %.1f\n",
                    *std::max_element(stopHandled.begin(), stopHandled.end()),
                    *std::max_element(stopEnded.begin(), stopEnded.end()));
    Messages::setHandler({});
    return 0;
}
