// Tag and attribute changes through the main window: "Mettre à jour", the attribute boxes and the
// whole-list dialog's menu item, on real files.

#include "MainWindowFixture.h"

#include "FileAttributes.h"
#include "Id3v1.h"
#include "TagChange.h"
#include "TagEditing.h"

#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace
{
// Edits tags and attributes through the real controls of the main window and then reads the files
// back from disk, so both the screen and the stored bytes are checked. Each test makes its MP3
// files, adds them to the list and selects one, because the edit boxes act on the current entry.
// Refusals are seen as recorded message boxes, and a successful change must add none. The last
// test answers a modal dialog from a timer.
const QByteArray Mpeg1Layer3 = QByteArray::fromHex("FFFB9064");

// Files built here differ only by title, so a title read back tells which file was written.
Mp3Builder tagged(const QByteArray &title)
{
    Id3v1Fields t;
    t.title = title;
    t.genre = 17;
    return Mp3Builder(8000).header(0, Mpeg1Layer3).id3v1(t);
}

// An unreadable file gives an empty array, the same as an empty file.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TagAndAttributes : public MainWindowFixture
{
protected:
    // The names are relative to the music() folder, where the tests expect makeFile() to have put
    // the files.
    void list(const QStringList &names) { w->addFiles(names, music()); }
    void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }
};

TEST_F(TagAndAttributes, UpdateWritesTheCurrentEntryAndSurvivesReselection)
{
    const QString a = makeFile("a.mp3", tagged("Ancien"));
    const QString b = makeFile("b.mp3", tagged("Autre"));
    const qint64 length = QFileInfo(a).size();
    list({"a.mp3", "b.mp3"});
    w->selectFile(0);
    // Both entries selected, "a" current: only "a" is written.
    ui->File1->selectAll();
    ui->txtTitre->setText("Nouveau titre");
    // Position 32 is the ID3v1 number of "Classical", the text expected after reselection.
    ui->genre->setCurrentIndex(32);
    click(ui->cmdAppliq);
    EXPECT_TRUE(recorder.boxes.isEmpty());
    EXPECT_EQ(ui->txtTitre->text(), "Nouveau titre"); // the screen keeps the typed text

    // Moving to the other entry and back replaces the text in the boxes, so the title found
    // afterwards is no longer just what was typed.
    w->selectFile(1);
    EXPECT_EQ(ui->txtTitre->text(), "Autre");
    w->selectFile(0);
    EXPECT_EQ(ui->txtTitre->text(), "Nouveau titre");
    EXPECT_EQ(ui->genre->currentText(), "Classical");
    // The file already has a tag block, so the update must replace it in place: a second block
    // would add 128 bytes.
    EXPECT_EQ(QFileInfo(a).size(), length);
    EXPECT_EQ(readId3v1(b)->title, "Autre");
}

TEST_F(TagAndAttributes, UpdateKeepsTheTrackNumberTheEditorDoesNotShow)
{
    // An ID3v1.1 file (track 9): the number stays as long as the comment fits in 28 characters.
    struct Case {
        const char *what;
        QString comment;
        quint8 track;
    };
    // A comment field has 30 bytes, and ID3v1.1 uses the last two for a zero and the track. A
    // 28-character comment leaves both free and track 9 stays. One of 30 characters fills them, so
    // the track reads back as 0.
    const Case cases[] = {
        {"comment untouched", QStringLiteral("abc"), 9},
        {"28 characters", QString(28, QLatin1Char('d')), 9},
        {"30 characters", QString(30, QLatin1Char('d')), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Id3v1Fields t;
        t.title = "Titre";
        // Builds the full 30-byte field: 3 letters, 25 zeros, then the zero marker and track 9.
        // The explicit length 2 is needed because a plain C string would stop at the first zero.
        t.comment = QByteArray("abc") + QByteArray(25, '\0') + QByteArray("\0\x09", 2);
        // The file is made again for each case, so the track lost in one case is back for the
        // next.
        const QString a = makeFile("a.mp3", Mp3Builder(8000).header(0, Mpeg1Layer3).id3v1(t));
        list({"a.mp3"});
        w->selectFile(0);
        EXPECT_EQ(ui->txtCommentaire->text(), "abc");
        ui->txtTitre->setText("Nouveau");
        ui->txtCommentaire->setText(c.comment);
        click(ui->cmdAppliq);
        const auto back = readId3v1(a);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->title, "Nouveau");
        EXPECT_EQ(back->comment, c.comment);
        EXPECT_EQ(back->track, c.track);
    }
}

TEST_F(TagAndAttributes, AnId3v11CommentKeepsTheSpacesBeforeItsNul)
{
    // "abc", 25 spaces, NUL, track 9: the editor shows "abc" and its 25 spaces (the number stops
    // the removal of trailing spaces, the NUL cuts the text); an update of the title writes the
    // comment's bytes back as they were, the number included.
    const QByteArray field = QByteArray("abc") + QByteArray(25, ' ') + QByteArray("\0\x09", 2);
    Id3v1Fields t;
    t.title = "Titre";
    t.comment = field;
    const QString a = makeFile("a.mp3", Mp3Builder(8000).header(0, Mpeg1Layer3).id3v1(t));
    list({"a.mp3"});
    w->selectFile(0);
    EXPECT_EQ(ui->txtCommentaire->text(), QStringLiteral("abc") + QString(25, QLatin1Char(' ')));
    ui->txtTitre->setText("Nouveau");
    click(ui->cmdAppliq);
    EXPECT_TRUE(recorder.boxes.isEmpty());
    const QByteArray bytes = contents(a);
    EXPECT_EQ(bytes.mid(bytes.size() - 128 + 97, 30), field);
    EXPECT_EQ(readId3v1(a)->title, "Nouveau");
}

TEST_F(TagAndAttributes, ReadOnlyFileGetsOneMessageAndStaysUnchangedUntilUnticked)
{
    const QString a = makeFile("a.mp3", tagged("Ancien"));
    ASSERT_TRUE(FileAttributes::write(a, FileAttributes::ReadOnly));
    list({"a.mp3"});
    w->selectFile(0);
    ASSERT_TRUE(ui->chckReadonly->isChecked());
    const QByteArray before = contents(a);

    ui->txtTitre->setText("Nouveau");
    click(ui->cmdAppliq);
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text,
              QString::fromUtf8("Impossible de modifier un fichier en lecture seule,\r\n"
                                "Décochez l'attribut correspondant puis recommencez."));
    EXPECT_EQ(recorder.boxes[0].title, "Fichier en lecture seule");
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Information);
    EXPECT_EQ(contents(a), before);

    // Unticking "Lecture seule" writes the attributes; the same update then succeeds.
    click(ui->chckReadonly);
    EXPECT_FALSE(*FileAttributes::read(a) & FileAttributes::ReadOnly);
    click(ui->cmdAppliq);
    EXPECT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(readId3v1(a)->title, "Nouveau");
}

TEST_F(TagAndAttributes, TaglessFileGainsABlockAndKeepsItsAudio)
{
    const QString a = makeFile("nu.mp3", Mp3Builder(6000).header(0, Mpeg1Layer3).filler('\x55'));
    const QByteArray audio = contents(a);
    list({"nu.mp3"});
    w->selectFile(0);
    ui->txtArtiste->setText("Quelqu'un");
    click(ui->cmdAppliq);
    const QByteArray after = contents(a);
    // An ID3v1 block is 128 bytes at the end of the file, so the old content must remain as an
    // unchanged prefix.
    ASSERT_EQ(after.size(), audio.size() + 128);
    EXPECT_EQ(after.left(audio.size()), audio);
    EXPECT_EQ(readId3v1(a)->artist, "Quelqu'un");
}

// A write over the old block that fails halfway, then a rollback that fails too (every write after
// the first 60 bytes fails): the window says the file may be damaged and how to mend it.
TEST_F(TagAndAttributes, AFailedRollbackIsToldWithTheWayToMendTheFile)
{
    const QString a = makeFile("a.mp3", tagged("Ancien"));
    const qint64 length = QFileInfo(a).size();
    list({"a.mp3"});
    w->selectFile(0);
    ui->txtTitre->setText("Nouveau");
    auto budget = std::make_shared<qint64>(60);
    Id3v1Io::setWriteFunction([budget](int fd, const char *data, qint64 size, qint64 offset) -> qint64 {
        if (*budget <= 0) {
            errno = EIO;
            return -1;
        }
        size = std::min(size, *budget);
        *budget -= size;
        return qint64(::pwrite(fd, data, size_t(size), off_t(offset)));
    });
    click(ui->cmdAppliq);
    Id3v1Io::setWriteFunction({});
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Critical);
    EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Fichier peut-être endommagé"));
    EXPECT_EQ(recorder.boxes[0].text, TagRules::damagedMessage(a, true, length));
    EXPECT_TRUE(recorder.boxes[0].text.startsWith(
        QStringLiteral("Le tag de « ") + a + QStringLiteral(" » n'a pas pu être écrit, et son ancien bloc")));
    EXPECT_EQ(QFileInfo(a).size(), length);
}

TEST_F(TagAndAttributes, UpdateWithoutCurrentFileDoesNothing)
{
    // A file listed but none current: the click writes nothing; the same click once the file is
    // current writes it (so the button is the one that writes).
    const QString a = makeFile("a.mp3", tagged("Ancien"));
    const QByteArray before = contents(a);
    list({"a.mp3"});
    ASSERT_TRUE(w->currentPath().isEmpty());
    ui->txtTitre->setText("Nouveau");
    click(ui->cmdAppliq);
    EXPECT_TRUE(recorder.boxes.isEmpty());
    EXPECT_EQ(contents(a), before);

    w->selectFile(0);
    ui->txtTitre->setText("Nouveau");
    click(ui->cmdAppliq);
    EXPECT_EQ(readId3v1(a)->title, "Nouveau");
}

TEST_F(TagAndAttributes, YearBoxTakesDigitsOnly)
{
    ui->txtAnnee->setFocus();
    // The keys arrive one at a time: "a" and "b" are refused, while 2, 0 and 1 are kept in order.
    QTest::keyClicks(ui->txtAnnee, "2a0b1");
    EXPECT_EQ(ui->txtAnnee->text(), "201");
}

TEST_F(TagAndAttributes, BoxClicksWriteTheSumOfTheFourBoxes)
{
    const QString a = makeFile("a.mp3", tagged("T"));
    ASSERT_TRUE(FileAttributes::write(a, FileAttributes::ReadOnly | FileAttributes::Archive));
    list({"a.mp3"});
    w->selectFile(0);
    click(ui->chckHide);
    // The file starts at 33, read-only 1 plus archive 32. Ticking hidden adds 2 and gives 35;
    // unticking archive then takes 32 away and leaves 3.
    EXPECT_EQ(FileAttributes::read(a), 35);
    click(ui->chckArch);
    EXPECT_EQ(FileAttributes::read(a), 3);
}

TEST_F(TagAndAttributes, BoxClickWithoutCurrentFileOnlyChangesTheBox)
{
    click(ui->chckHide);
    EXPECT_TRUE(ui->chckHide->isChecked());
    EXPECT_TRUE(recorder.boxes.isEmpty());
}

TEST_F(TagAndAttributes, WholeListMenuItemOpensTheDialogOverTheList)
{
    const QString a = makeFile("a.mp3", tagged("A"));
    const QString b = makeFile("b.mp3", tagged("B"));
    list({"a.mp3", "b.mp3"});
    // Answer the modal dialog: tick "Caché" and press OK.
    QTimer::singleShot(0, [] {
        // The timer is set before the menu action because trigger() does not return while the
        // modal dialog is open. The dialog's own event loop runs this function, when the dialog is
        // the active modal widget.
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        // The controls are found by object name, so renaming them in the dialog breaks this test.
        QTest::mouseClick(dialog->findChild<QWidget *>("chckHide"), Qt::LeftButton);
        QTest::mouseClick(dialog->findChild<QWidget *>("btnOK"), Qt::LeftButton);
    });
    ui->mnuTouteListe->trigger();
    // The dialog has closed by now, so the attributes can be read at once. Both files must have
    // changed, although only one entry is current.
    EXPECT_EQ(FileAttributes::read(a), FileAttributes::Hidden);
    EXPECT_EQ(FileAttributes::read(b), FileAttributes::Hidden);
    EXPECT_EQ(w->currentIndex(), 0);
    EXPECT_EQ(w->currentPath(), a);
}
