// A search from a recent folder runs with the main window usable: its loop lets the event loop run.
// A command given meanwhile that would change or walk the lists the search fills runs once the
// search's loop has returned, never nested inside it.

#include "MainWindowFixture.h"

#include "frmChemin.h"

#include <QTest>
#include <QTimer>

namespace
{

class CommandsDuringSearch : public MainWindowFixture
{
protected:
    static constexpr int Folders = 1500;
    const char *recentFile() const override
    {
        m_line = "\"" + QFile::encodeName(dir.filePath(QStringLiteral("arbre"))) + "\",1,,,,,,,,\r\n";
        return m_line.constData();
    }
    void SetUp() override
    {
        // Enough folders for the search to let the event loop run many times.
        for (int i = 0; i < Folders; ++i) {
            const QString path =
                dir.filePath(QStringLiteral("arbre/d%1/f.mp3").arg(i, 4, 10, QLatin1Char('0')));
            QDir().mkpath(QFileInfo(path).path());
            Mp3Builder(10).writeTo(path);
        }
        MainWindowFixture::SetUp();
    }
    mutable QByteArray m_line;
};

TEST_F(CommandsDuringSearch, ClearingTheListsDuringARecentSearchWaitsForItsEnd)
{
    // "Effacer la liste" chosen while the search runs: dispatched from inside the search's loop,
    // as a user's click is.
    int clicksDuringSearch = 0;
    int filesWhenClicked = -1;
    QTimer clicker;
    clicker.setInterval(0);
    QObject::connect(&clicker, &QTimer::timeout, &clicker, [&] {
        if (!w->isSearching() || clicksDuringSearch > 0 || w->folderCount() < 2)
            return;
        ++clicksDuringSearch;
        filesWhenClicked = w->fileCount();
        ui->mnuefflist->trigger();
    });
    clicker.start();
    ASSERT_TRUE(ui->mnuRecent1->isVisible());
    ui->mnuRecent1->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->findChildren<frmChemin *>().isEmpty(); }, 30000));
    clicker.stop();
    ASSERT_EQ(clicksDuringSearch, 1) << "the search never let the event loop run with folders listed";
    EXPECT_LT(filesWhenClicked, Folders) << "chosen before the search had listed every file";
    // The search ran to its end and said so; then the lists were cleared, whole.
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_TRUE(recorder.boxes[0].text.contains(QString::number(Folders)))
        << recorder.boxes[0].text.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->fileCount() == 0; }, 5000))
        << w->fileCount() << " files left";
    EXPECT_EQ(ui->List1->model()->rowCount(), 0);
    EXPECT_EQ(w->folderCount(), 0);
}

} // namespace
