// trakola-bench-search-gui DIR [--runs N] [--cancels M]
//
// Drives the search window frmChemin (offscreen) over the real main window, whose lists it fills,
// and prints:
//   search  : milliseconds from the click on "Rechercher" to the result message, lists filled;
//   cancel  : milliseconds from a click on "Annuler" arriving during the search to its handling
//             (lists cleared) and to the end of the search loop;
//   paints  : how many times each list was painted during the search (it fills visibly all along);
//   frames  : over the full lists, the longest frame of: scrolling each list to its end, and a click
//             on an entry of the file list near its end (detail display and repaint included).
#include "AppContext.h"
#include "BenchDriver.h"
#include "FileDialogs.h"
#include "Messages.h"
#include "SearchTarget.h"
#include "frmChemin.h"
#include "frmMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
using Bench::median;

// A left click in the middle of w: posted (it waits in the queue like a real one) or delivered at once.
void click(QWidget *w, bool post)
{
    const QPointF p(w->width() / 2.0, w->height() / 2.0);
    const QPointF g = w->mapToGlobal(p);
    auto *press =
        new QMouseEvent(QEvent::MouseButtonPress, p, g, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    auto *release =
        new QMouseEvent(QEvent::MouseButtonRelease, p, g, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    if (post) {
        QCoreApplication::postEvent(w, press);
        QCoreApplication::postEvent(w, release);
        return;
    }
    QCoreApplication::sendEvent(w, press);
    QCoreApplication::sendEvent(w, release);
    delete press;
    delete release;
}

// Counts the paint events of one widget.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Milliseconds that act takes, with what it changed painted (the window's pending update handled).
template <typename Act> double frameMs(QWidget *, Act act)
{
    QElapsedTimer t;
    t.start();
    act();
    QCoreApplication::processEvents();
    if (qEnvironmentVariableIsSet("FRAMES_DEBUG"))
        std::fprintf(stderr, "frame %.1f\n", t.nsecsElapsed() / 1e6);
    return t.nsecsElapsed() / 1e6;
}

// The longest frame of scrolling each list to its end and back, and of clicks on file entries
// near the end of the file list.
double longestFrame(QWidget *window, QListView *folders, QListView *files)
{
    QCoreApplication::processEvents(); // what the end of the search left to paint
    window->repaint();
    double worst = 0;
    for (QListView *list : {folders, files}) {
        worst = std::max(worst, frameMs(window, [&] { list->scrollToBottom(); }));
        worst = std::max(worst, frameMs(window, [&] { list->scrollToTop(); }));
        worst = std::max(worst, frameMs(window, [&] { list->scrollToBottom(); }));
    }
    const int rows = files->model() ? files->model()->rowCount() : 0;
    for (int back = 1; back <= 3 && back <= rows; ++back) {
        const QModelIndex entry = files->model()->index(rows - back, 0);
        files->scrollTo(entry);
        QCoreApplication::processEvents();
        const QRect r = files->visualRect(entry);
        worst =
            std::max(worst, frameMs(window, [&] {
                         const QPointF p = r.center();
                         QMouseEvent press(QEvent::MouseButtonPress, p, files->viewport()->mapToGlobal(p),
                                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                         QMouseEvent release(QEvent::MouseButtonRelease, p, files->viewport()->mapToGlobal(p),
                                             Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
                         QCoreApplication::sendEvent(files->viewport(), &press);
                         QCoreApplication::sendEvent(files->viewport(), &release);
                     }));
    }
    return worst;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("TRAKOLA_DIR", QByteArray("/nonexistent-trakola-bench")); // RecPath.opt is not written
    QApplication app(argc, argv);
    Bench::Arguments args{{{"runs", {5, 1}}, {"cancels", {6, 0}}}};
    args.readOrExit(app.arguments(), "trakola-bench-search-gui DIR [--runs N] [--cancels M]", 1, 1);
    const QString dir = args.paths[0];
    const int runs = args.number("runs"), cancels = args.number("cancels");
    AppContext context;
    frmMain target(context);
    target.show();
    QElapsedTimer clock;
    clock.start();
    qint64 messageAt = 0;
    QString lastMessage;
    Messages::setHandler([&](const Messages::Box &box) {
        messageAt = clock.nsecsElapsed();
        lastMessage = box.text;
        return Messages::Answer::Ok;
    });

    auto *folderList = target.findChild<QListView *>(QStringLiteral("List1"));
    auto *fileList = target.findChild<QListView *>(QStringLiteral("File1"));
    PaintCounter folderPaints(folderList->viewport()), filePaints(fileList->viewport());

    // Full searches.
    std::vector<double> searchMs;
    int paintsFolders = 0, paintsFiles = 0;
    int files = 0, folders = 0;
    for (int r = 0; r < runs + 1; ++r) { // the first run warms the caches and is not counted
        frmChemin w(target, context.recentFolders(), &target);
        w.findChild<QLineEdit *>(QStringLiteral("TxtShearch"))->setText(dir);
        w.show();
        QToolButton *rech = w.findChild<QToolButton *>(QStringLiteral("btnRech"));
        messageAt = 0;
        folderPaints.count = filePaints.count = 0;
        const qint64 start = clock.nsecsElapsed();
        click(rech, false);
        paintsFolders = folderPaints.count;
        paintsFiles = filePaints.count;
        if (messageAt == 0) {
            std::fprintf(stderr, "no result message\n");
            return 1;
        }
        if (r > 0)
            searchMs.push_back((messageAt - start) / 1e6);
        files = target.fileCount();
        folders = target.folderCount();
    }
    std::printf("search_ms %.1f\nfiles %d\nfolders %d\nmessage %s\n", median(searchMs), files, folders,
                qPrintable(lastMessage));
    std::printf("paints_during_search %d %d\n", paintsFolders, paintsFiles);
    std::printf("longest_frame_ms %.1f\n", longestFrame(&target, folderList, fileList));

    // Clicks on "Annuler" at spread-out moments of the search.
    const double total = median(searchMs);
    std::vector<double> handled, stopped;
    for (int c = 0; c < cancels; ++c) {
        frmChemin w(target, context.recentFolders(), &target);
        w.findChild<QLineEdit *>(QStringLiteral("TxtShearch"))->setText(dir);
        w.show();
        QToolButton *rech = w.findChild<QToolButton *>(QStringLiteral("btnRech"));
        QToolButton *annul = w.findChild<QToolButton *>(QStringLiteral("btnAnnul"));
        qint64 postedAt = 0, handledAt = 0;
        bool filePhase = false;
        QObject::connect(&w, &frmChemin::searchCancelled, [&] { handledAt = clock.nsecsElapsed(); });
        const int delay = int(total * 0.8 * (c + 0.5) / cancels);
        QTimer::singleShot(delay, &w, [&] {
            filePhase = target.fileCount() > 0;
            postedAt = clock.nsecsElapsed();
            click(annul, true);
        });
        const qint64 clickAt = clock.nsecsElapsed();
        click(rech, false);
        const qint64 endAt = clock.nsecsElapsed();
        if (postedAt == 0 || handledAt == 0) {
            std::printf("cancel_skipped %d (search ended before the click: %.1f ms)\n", delay,
                        (endAt - clickAt) / 1e6);
            continue;
        }
        handled.push_back((handledAt - postedAt) / 1e6);
        stopped.push_back((endAt - postedAt) / 1e6);
        std::printf("cancel at %d ms (%s phase): handled %.1f ms, search stopped %.1f ms, lists %d/%d\n",
                    delay, filePhase ? "file" : "folder", handled.back(), stopped.back(),
                    target.folderCount(), target.fileCount());
    }
    if (!handled.empty()) {
        std::printf("cancel_handled_max_ms %.1f\ncancel_handled_median_ms %.1f\ncancel_stopped_max_ms %.1f\n",
                    *std::max_element(handled.begin(), handled.end()), median(handled),
                    *std::max_element(stopped.begin(), stopped.end()));
    }
    Messages::setHandler({});
    return 0;
}
