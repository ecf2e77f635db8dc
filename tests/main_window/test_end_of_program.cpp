// The end of the program: closing the main window or "Quitter" ends the event loop, whatever other
// window is loaded, shown or hidden.

#include "MainWindowFixture.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

class EndOfProgram : public MainWindowFixture
{
protected:
    // Runs the application's event loop with the main window shown and other windows around, does
    // what ends the program, and returns the loop's exit code (42 when it did not end by itself).
    int runUntilEnd(const std::function<void()> &end)
    {
        w->show();
        QWidget hidden;                  // a loaded, hidden window (as the assistant when a step was set)
        QWidget tool(nullptr, Qt::Tool); // a shown modeless window
        tool.show();
        QTimer::singleShot(0, end);
        QTimer safety;
        safety.setSingleShot(true);
        QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(42); });
        safety.start(10000);
        return QCoreApplication::exec();
    }
};

TEST_F(EndOfProgram, ClosingTheMainWindowEndsTheProgram)
{
    EXPECT_EQ(runUntilEnd([this] { w->close(); }), 0);
}

TEST_F(EndOfProgram, ClosingDuringABackgroundSearchStopsItQuietly)
{
    // A search from a recent folder runs hidden; the main window closes while it lists folders.
    const QString folder = dir.filePath("a");
    for (const char *f : {"a/un.mp3", "a/x/deux.mp3", "a/x/y/trois.mp3"}) {
        QDir().mkpath(QFileInfo(dir.filePath(f)).path());
        Mp3Builder(10).writeTo(dir.filePath(f));
    }
    context->recentFolders().pushFront(folder, true);
    bool closed = false;
    QObject::connect(ui->List1->model(), &QAbstractItemModel::rowsInserted, w.get(), [&] {
        if (!closed && w->isSearching()) {
            closed = true;
            w->close();
        }
    });
    EXPECT_EQ(runUntilEnd([this] { ui->mnuRecent1->trigger(); }), 0);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(w->isSearching());
    EXPECT_TRUE(recorder.boxes.isEmpty()) << "no result message";
    EXPECT_EQ(w->folderCount(), 1) << "the search stopped at its next check";
}

TEST_F(EndOfProgram, QuitterButtonAndMenuEndTheProgram)
{
    EXPECT_EQ(runUntilEnd([this] { QTest::mouseClick(ui->btnQuitter, Qt::LeftButton); }), 0);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(runUntilEnd([this] { ui->mnuexit->trigger(); }), 0);
}
