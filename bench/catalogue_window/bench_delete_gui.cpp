// trakola-bench-delete-gui PROGRAM_DIR FOLDER [--runs N]
//
// PROGRAM_DIR holds an empty Trakola.mdb (copied afresh for every run). The main window lists every
// file of FOLDER (as a search of it would); in each run the catalogue window (offscreen) adds them
// all through "&Ajouter tout", then deletes every row through "Supprimer tout" (its question
// answered "Oui" at once), and prints, medians of the runs:
//   files      : the number of files, hence of rows added and deleted;
//   add_ms     : milliseconds from the click on "&Ajouter tout" to the end of the add;
//   delete_ms  : milliseconds from "Supprimer tout" to the end of the deletion;
//   ratio      : delete_ms / add_ms of the same runs (goal: at most 1);
//   rows_left  : rows in the catalogue after the last deletion (0 expected).
#include "AppContext.h"
#include "GuiDriver.h"
#include "Messages.h"
#include "frmBase.h"
#include "frmBaseForm.h"
#include "frmMain.h"
#include "frmMainForm.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Bench::Arguments args{{{"runs", {1, 1}}}};
    args.readOrExit(app.arguments(), "trakola-bench-delete-gui PROGRAM_DIR FOLDER [--runs N]", 2, 2);
    const int runs = args.number("runs");
    const GuiDriver::Setup setup(args.paths[0], args.paths[1]);
    // The question of "Supprimer tout" is answered "Oui"; any other box is shown on stderr.
    Messages::setHandler([](const Messages::Box &box) {
        if (box.buttons == Messages::Buttons::YesNo)
            return Messages::Answer::Yes;
        std::fprintf(stderr, "message: %s\n", qPrintable(box.text));
        return Messages::Answer::Ok;
    });

    QElapsedTimer clock;
    clock.start();
    std::vector<double> addMs, deleteMs;
    int rowsAdded = 0, rowsLeft = 0;
    for (int r = 0; r < runs; ++r) {
        const auto run = GuiDriver::freshRun(setup);
        if (!run)
            return 1;
        frmBase *base = run->base();
        GuiDriver::answerOptionsDialog();
        qint64 start = clock.nsecsElapsed();
        base->form()->btnAjoutTout->click();
        addMs.push_back((clock.nsecsElapsed() - start) / 1e6);
        rowsAdded = run->context().dataE1().rsListeMP3().RecordCount();

        start = clock.nsecsElapsed();
        base->form()->mnuSuppTout->trigger();
        deleteMs.push_back((clock.nsecsElapsed() - start) / 1e6);
        rowsLeft = run->context().dataE1().rsListeMP3().RecordCount();
        std::fprintf(stderr, "run %d: %d rows added in %.0f ms, deleted in %.0f ms\n", r + 1, rowsAdded,
                     addMs.back(), deleteMs.back());
        base->close();
    }
    const double add = GuiDriver::median(addMs), del = GuiDriver::median(deleteMs);
    std::printf("files %d\nrows_added %d\nadd_ms %.1f\ndelete_ms %.1f\nratio %.3f\nrows_left %d\n",
                int(setup.names.size()), rowsAdded, add, del, add > 0 ? del / add : 0.0, rowsLeft);
    Messages::setHandler({});
    return rowsLeft == 0 ? 0 : 1;
}
