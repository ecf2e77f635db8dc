// trakola-bench-open-gui PROGRAM_DIR CATALOGUE [--runs N] [--deletes N]
//
// CATALOGUE is copied once into PROGRAM_DIR as Trakola.mdb. Each measure runs next to its
// reference, round after round, and the medians are printed with their ratio:
//   open_ms        : from the click on "Base de données" in the main window (offscreen) to the
//                    catalogue window's grid painted, with a new run of the program's context (the
//                    record set opens on that click, as at the first opening in a run);
//   checked_open_ms: the same opening when the program did not leave the file as it is (its check
//                    record removed), so every page is checked first;
//   sqlite3_ms     : the process `sqlite3 FILE 'SELECT * FROM ListeMP3'`, every row fetched
//                    (its output thrown away);
//   delete_ms      : from the click on "Supprimer" (its question answered "Oui" at once) to the
//                    grid painted again, on a row in sight;
//   delete_click_ms: the part of it before the click returns (the store, the model, the texts),
//                    the rest being the repaint;
//   sql_delete_ms  : one autocommit DELETE of one row by Compteur on the same file, through a
//                    connection of its own (prepared beforehand).
// Between the other openings the file stays as the program left it.
#include "AppContext.h"
#include "GuiDriver.h"
#include "Messages.h"
#include "RecordSet.h"
#include "RecordSetModel.h"
#include "frmBase.h"
#include "frmBaseForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace
{

// Milliseconds the process `sqlite3 FILE 'SELECT * FROM ListeMP3'` takes, its output to /dev/null.
double sqlite3SelectMs(const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
    const char *argv[] = {"sqlite3", path.constData(), "SELECT * FROM ListeMP3", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, "sqlite3", &actions, nullptr, const_cast<char **>(argv), environ);
    int status = 0;
    if (!failed)
        waitpid(pid, &status, 0);
    const double ms = clock.nsecsElapsed() / 1e6;
    posix_spawn_file_actions_destroy(&actions);
    return failed || status != 0 ? -1 : ms;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Bench::Arguments args{{{"runs", {5, 1}}, {"deletes", {15, 1}}}};
    args.readOrExit(app.arguments(), "trakola-bench-open-gui PROGRAM_DIR CATALOGUE [--runs N] [--deletes N]",
                    2, 2);
    const int runs = args.number("runs"), deletes = args.number("deletes");
    const QStringList &paths = args.paths;
    QTemporaryDir noFiles; // the main window lists nothing
    const GuiDriver::Setup setup(paths[0], noFiles.path());
    const QString catalogue = setup.programDir + QStringLiteral("/Trakola.mdb");
    QFile::remove(catalogue);
    if (!QFile::copy(paths[1], catalogue)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(paths[1]));
        return 1;
    }
    Messages::setHandler([](const Messages::Box &box) {
        if (box.buttons == Messages::Buttons::YesNo)
            return Messages::Answer::Yes;
        std::fprintf(stderr, "message: %s\n", qPrintable(box.text));
        return Messages::Answer::Ok;
    });
    sqlite3SelectMs(catalogue); // warm the page cache

    QElapsedTimer clock;
    clock.start();
    std::vector<double> openMs, checkedOpenMs, selectMs, deleteMs, deleteClickMs, sqlDeleteMs;
    int rows = 0;
    // The click on "Base de données" to the grid painted, in a new run of the program's context.
    auto openWindow = [&](std::vector<double> &times,
                          const std::function<void(frmBase *, RecordSet &)> &then) {
        GuiDriver::CatalogueRun run(setup, GuiDriver::CatalogueRun::Open::Later);
        GuiDriver::PaintWatch mainPainted(&run.mainWindow());
        mainPainted.settle();
        const qint64 start = clock.nsecsElapsed();
        frmBase *base = run.openCatalogue();
        if (!base)
            return false;
        GuiDriver::PaintWatch gridPainted(base->form()->DataGrid1->viewport());
        gridPainted.waitForPaint();
        times.push_back((clock.nsecsElapsed() - start) / 1e6);
        RecordSet &records = run.context().dataE1().rsListeMP3();
        rows = records.RecordCount();
        if (then)
            then(base, records);
        base->close();
        return true;
    };
    for (int r = 0; r < runs; ++r) {
        selectMs.push_back(sqlite3SelectMs(catalogue));
        if (!openWindow(openMs, {}))
            return 1;
        QFile::remove(catalogue + DataE1::CheckRecordSuffix);
        if (!openWindow(checkedOpenMs, {}))
            return 1;
        std::fprintf(stderr,
                     "open %d: %d rows, window %.1f ms (every page checked: %.1f ms), sqlite3 %.1f ms\n",
                     r + 1, rows, openMs.back(), checkedOpenMs.back(), selectMs.back());
    }

    std::vector<double> unused;
    const bool deleted = openWindow(unused, [&](frmBase *base, RecordSet &records) {
        GuiDriver::PaintWatch gridPainted(base->form()->DataGrid1->viewport());

        // Single deletions in the last window, each next to one autocommit DELETE on the same file.
        SQLite::Database other(QFile::encodeName(catalogue).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement remove(other, "DELETE FROM ListeMP3 WHERE Compteur = ?");
        for (int d = 0; d < deletes && records.RecordCount() > 20 + deletes; ++d) {
            base->model()->setCurrentRow(5);
            gridPainted.arm();
            gridPainted.settle();
            gridPainted.arm();
            const qint64 t0 = clock.nsecsElapsed();
            base->form()->btnSuppr->click();
            deleteClickMs.push_back((clock.nsecsElapsed() - t0) / 1e6);
            gridPainted.waitForPaint();
            deleteMs.push_back((clock.nsecsElapsed() - t0) / 1e6);

            // A row far from the window's rows (the last one): the window never shows it.
            remove.bind(1, int64_t(records.compteurAt(records.RecordCount() - 1 - d)));
            const qint64 t1 = clock.nsecsElapsed();
            remove.exec();
            sqlDeleteMs.push_back((clock.nsecsElapsed() - t1) / 1e6);
            remove.reset();
        }
    });
    if (!deleted)
        return 1;
    const double open = GuiDriver::median(openMs), select = GuiDriver::median(selectMs);
    const double checkedOpen = GuiDriver::median(checkedOpenMs);
    const double del = GuiDriver::median(deleteMs), sqlDel = GuiDriver::median(sqlDeleteMs);
    std::printf("rows %d\nopen_ms %.1f\nchecked_open_ms %.1f\nsqlite3_ms %.1f\nopen_ratio "
                "%.2f\nchecked_open_ratio %.2f\n",
                rows, open, checkedOpen, select, select > 0 ? open / select : 0.0,
                select > 0 ? checkedOpen / select : 0.0);
    std::printf("delete_click_ms %.2f\n", GuiDriver::median(deleteClickMs));
    std::printf("delete_ms %.2f\nsql_delete_ms %.2f\ndelete_ratio %.2f\n", del, sqlDel,
                sqlDel > 0 ? del / sqlDel : 0.0);
    Messages::setHandler({});
    return 0;
}
