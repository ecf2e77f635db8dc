// trakola-bench-keyword-window FOLDER TEXT [--runs N] [--interval MS]
//
// The search engine window over the catalogue FOLDER/Trakola.mdb, offscreen:
//   - TEXT put in the search box at once (one search), timed from the change to the window painted
//     with every found row in the list and the counter set (best and median of N runs);
//   - TEXT typed key by key, one key every MS milliseconds: the longest time the event loop did not
//     turn (the window frozen for the user), and the time from the last key to the painted result.
// Prints "name value" lines for run.sh.
#include "AppContext.h"
#include "BenchDriver.h"
#include "KeywordEngine.h"
#include "frmMotRech.h"
#include "frmMotRechForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

// Runs the event loop (without sleeping between turns) until the latest search of the window has
// ended with the whole text.
bool waitForResult(frmMotRech &window, const QString &text)
{
    KeywordEngine &engine = window.engine();
    auto done = [&] { return window.form()->txtSearch->text() == text && !engine.isBusy(); };
    if (done())
        return true;
    QEventLoop loop;
    QObject::connect(&engine, &KeywordEngine::searchFinished, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

double fillOnce(frmMotRech &window, const QString &text, int &rows)
{
    Ui::frmMotRech *ui = window.form();
    ui->txtSearch->clear();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    ui->txtSearch->setText(text);
    if (!waitForResult(window, text))
        return -1;
    window.repaint();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    rows = window.engine().model()->rowCount();
    return ms;
}

struct Typing {
    double freezeMs = 0;  // longest stretch without a turn of the event loop
    double lastKeyMs = 0; // from the last key to the painted result
    QString counter;
};

Typing typeQuickly(frmMotRech &window, const QString &text, int intervalMs)
{
    Ui::frmMotRech *ui = window.form();
    ui->txtSearch->clear();
    QCoreApplication::processEvents();

    Typing result;
    QElapsedTimer clock;
    clock.start();
    qint64 lastTurn = clock.nsecsElapsed();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        result.freezeMs = std::max(result.freezeMs, double(now - lastTurn) / 1e6);
        lastTurn = now;
    });

    int typed = 0;
    qint64 lastKey = 0;
    QTimer keys;
    keys.setTimerType(Qt::PreciseTimer);
    keys.setInterval(intervalMs);
    QObject::connect(&keys, &QTimer::timeout, [&] {
        if (typed == text.size()) {
            keys.stop();
            return;
        }
        QTest::sendKeyEvent(QTest::Click, ui->txtSearch, Qt::Key_unknown, QString(text.at(typed++)),
                            Qt::NoModifier);
        lastKey = clock.nsecsElapsed();
    });
    heartbeat.start();
    keys.start();
    waitForResult(window, text);
    window.repaint();
    result.lastKeyMs = double(clock.nsecsElapsed() - lastKey) / 1e6;
    QCoreApplication::processEvents();
    heartbeat.stop();
    result.counter = ui->lblInfo->text();
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Bench::Arguments args{{{"runs", {5, 1}}, {"interval", {30, 1}}}};
    args.readOrExit(app.arguments(), "trakola-bench-keyword-window DOSSIER TEXTE [--runs N] [--interval MS]",
                    2, 2);
    const QString text = args.paths[1];
    const int runs = args.number("runs"), interval = args.number("interval");

    AppContext context(args.paths[0]); // the program folder holding the catalogue
    frmMotRech window(context.dataE1().rsListeMP3(), context.dataE1().connectionString(),
                      context.programFile(QStringLiteral("Trakola.opt")));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "window not shown\n");
        return 1;
    }

    std::vector<double> fills;
    int rows = 0;
    fillOnce(window, text, rows); // warms the page cache and the collation tables
    for (int r = 0; r < runs; ++r)
        fills.push_back(fillOnce(window, text, rows));
    std::sort(fills.begin(), fills.end());
    std::printf("rows %d\n", rows);
    std::printf("fill_best_ms %.1f\n", fills.front());
    std::printf("fill_median_ms %.1f\n", fills[fills.size() / 2]);

    double worstFreeze = 0, worstLastKey = 0;
    QString counter;
    for (int r = 0; r < runs; ++r) {
        const Typing t = typeQuickly(window, text, interval);
        worstFreeze = std::max(worstFreeze, t.freezeMs);
        worstLastKey = std::max(worstLastKey, t.lastKeyMs);
        counter = t.counter;
    }
    std::printf("typing_freeze_max_ms %.1f\n", worstFreeze);
    std::printf("typing_last_key_to_result_max_ms %.1f\n", worstLastKey);
    std::printf("counter %s\n", counter.toUtf8().constData());
    return 0;
}
