// "Lecture" from the main window: the player gets the title and the file; a file that cannot be
// played is reported. (Files that are not audio make the failure path; no sound is needed.)

#include "MainWindowFixture.h"

#include "Player.h"

#include <QTest>

#include <functional>

// SetUp lists three text files named as MP3, so playback fails without needing any sound device. A
// test selects a row, starts playback, waits in reported() for the message box to arrive through
// the event loop, then checks it with expectReadError(). PlayTriggers repeats one scenario for
// each way of starting playback.
class Play : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QDir().mkpath(music());
        for (const char *name : {"un.mp3", "texte.mp3", "trois.mp3"}) {
            QFile f(music() + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("Ceci n'est pas de la musique, seulement du texte.\n");
        }
        w->addFiles({"un.mp3", "texte.mp3", "trois.mp3"}, music());
    }
    // Runs the event loop until a box is recorded, for 20 seconds at most, and returns false if
    // none came.
    bool reported()
    {
        return QTest::qWaitFor([this] { return !recorder.boxes.isEmpty(); }, 20000);
    }
    void expectReadError(const QString &path)
    {
        // The size is asserted before boxes[0] is read. A failure leaves only this helper, and the
        // calling test goes on.
        ASSERT_EQ(recorder.boxes.size(), 1);
        EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Impossible de lire le fichier ") + path);
        EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Erreur de lecture"));
        EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Critical);
        EXPECT_EQ(recorder.boxes[0].buttons, Messages::Buttons::Ok);
    }
};

TEST_F(Play, AFileThatIsNotAudioIsReported)
{
    w->selectFile(1);
    QTest::mouseClick(ui->btnLecture, Qt::LeftButton);
    // The title gives the position counted from 1 and the size of the list: row 1 of three files
    // reads (2/3).
    EXPECT_EQ(w->player().title(), QStringLiteral("texte.mp3 (2/3)"));
    EXPECT_TRUE(w->player().titleScrolling());
    ASSERT_TRUE(reported()) << "the playback component never answered";
    expectReadError(music() + "texte.mp3");
    EXPECT_FALSE(w->player().isPlaying());
}

// The name becomes the suffix of the test's name, so it may hold only letters, digits and
// underscores.
struct PlayTrigger {
    const char *name;
    std::function<void(frmMain &, Ui::frmMain &)> run;
};

class PlayTriggers : public Play, public ::testing::WithParamInterface<PlayTrigger>
{
};

TEST_P(PlayTriggers, AVanishedFileIsReported)
{
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->selectFile(2);
    // The file is removed after it was listed and selected, so the list still names it when
    // playback starts.
    ASSERT_TRUE(QFile::remove(music() + "trois.mp3"));
    GetParam().run(*w, *ui);
    ASSERT_TRUE(reported());
    expectReadError(music() + "trois.mp3");
    EXPECT_EQ(w->player().title(), QStringLiteral("trois.mp3 (3/3)"));
}

INSTANTIATE_TEST_SUITE_P(
    Play, PlayTriggers,
    ::testing::Values(
        PlayTrigger{"Button",
                    [](frmMain &, Ui::frmMain &ui) { QTest::mouseClick(ui.btnLecture, Qt::LeftButton); }},
        PlayTrigger{"ContextMenu", [](frmMain &, Ui::frmMain &ui) { ui.mnucLire->trigger(); }},
        PlayTrigger{"DoubleClick",
                    [](frmMain &, Ui::frmMain &ui) {
                        // The position is in viewport coordinates, and the mouse events go to the
                        // viewport. The row has a usable rectangle because the test has already
                        // shown the window.
                        const QRect r = ui.File1->visualRect(ui.File1->model()->index(2, 0));
                        QTest::mouseClick(ui.File1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
                        QTest::mouseDClick(ui.File1->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
                    }},
        PlayTrigger{"Enter", [](frmMain &w, Ui::frmMain &) { QTest::keyClick(&w, Qt::Key_Return); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Play, NothingWithoutACurrentFile)
{
    QTest::mouseClick(ui->btnLecture, Qt::LeftButton);
    // Lets pending events run, so that a report posted late would be seen before the check that
    // there is none.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.boxes.isEmpty());
    EXPECT_TRUE(w->player().path().isEmpty());
}
