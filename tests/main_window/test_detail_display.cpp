// The detail display: what a click on a File1 entry (or setting the current entry from code) shows,
// on real files built for the test.

#include "MainWindowFixture.h"
#include "PathLabel.h"

#include "FileAttributes.h"
#include "PanelTexts.h"

#include <gmock/gmock.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <string>
#include <vector>

#include <sys/stat.h>

namespace
{
const QByteArray Mpeg1Layer3 = QByteArray::fromHex("FFFB9064"); // 128 kbit/s, 44100 Hz, joint stereo

// Only the genre varies. The cases below repeat the other texts as literals, so a change here has
// to be made there too.
Id3v1Fields tag(quint8 genre)
{
    Id3v1Fields t;
    t.title = "Titre";
    t.artist = "Artiste";
    t.album = "Album";
    t.year = "1999";
    t.comment = "Commentaire";
    t.genre = genre;
    return t;
}

// The display at one moment, held as text. The genre index is kept as a string as well, so that
// one type of matcher serves every field.
struct Shown {
    QString nom, taille, taille2, duree2, mpg, bitFrame, hzSon, crc2, copyright2, original2, emphasis2;
    QString titre, artiste, album, annee, commentaire, genreNum, genre, genreIndex;
};

// One expected field of the display: the member of Shown, the control's name, what it must read.
struct Expected {
    // A pointer to member lets a table row name the field to check; expectShown() reads it with
    // s.*e.field.
    QString Shown::*field;
    // Used only in the failure message, to tell which control was wrong.
    const char *control;
    ::testing::Matcher<std::string> text;
};

// The state every field but the size gets from a new path, and keeps when the display stops at the
// size.
std::vector<Expected> resetState(const char *taille)
{
    using ::testing::Eq;
    // A field without a row here is not checked. The path is one of them, so both tests that use
    // this table compare lblNom themselves. Genre index 12 is the "Other" entry, the choice shown
    // when no genre is known.
    return {{&Shown::taille, "lblTailleFichier", Eq(taille)},
            {&Shown::taille2, "lblTaille2", Eq("")},
            {&Shown::duree2, "lblDuree2", Eq("")},
            {&Shown::mpg, "lblMpg", Eq("")},
            {&Shown::bitFrame, "lblBitFrame", Eq("")},
            {&Shown::hzSon, "lblHzSon", Eq("")},
            {&Shown::crc2, "lblCrc2", Eq("")},
            {&Shown::copyright2, "lblCopyright2", Eq("")},
            {&Shown::original2, "lblOriginal2", Eq("")},
            {&Shown::emphasis2, "lblEmphasis2", Eq("")},
            {&Shown::titre, "txtTitre", Eq("")},
            {&Shown::artiste, "txtArtiste", Eq("")},
            {&Shown::album, "txtAlbum", Eq("")},
            {&Shown::annee, "txtAnnee", Eq("")},
            {&Shown::commentaire, "txtCommentaire", Eq("")},
            {&Shown::genre, "genre", Eq("Other")},
            {&Shown::genreIndex, "genre index", Eq("12")}};
}

// One parameter of DisplayOfOneFile. The name serves both as the file's base name and as the
// test's suffix, so it must be unique and keep to the letters and digits GoogleTest accepts.
struct FileCase {
    const char *name;
    Mp3Builder content;
    std::vector<Expected> expected;
};

// Builds a tagged file whose genre number is the only point of interest. Pass a null shownGenre to
// check the index without the genre's name, as Genre147 does.
FileCase genreCase(const char *name, quint8 genre, const char *index, const char *shownGenre)
{
    using ::testing::Eq;
    // The number label and the genre box are checked apart because they can disagree: for 148 the
    // label still reads "148" while the box falls back to index 12.
    FileCase c{name,
               Mp3Builder(20000).header(0, Mpeg1Layer3).id3v1(tag(genre)),
               {{&Shown::titre, "txtTitre", Eq("Titre")},
                {&Shown::annee, "txtAnnee", Eq("1999")},
                {&Shown::genreNum, "lblGenreNum", Eq(std::to_string(genre))},
                {&Shown::genreIndex, "genre index", Eq(index)}}};
    if (shownGenre)
        c.expected.push_back({&Shown::genre, "genre", Eq(shownGenre)});
    return c;
}

std::vector<FileCase> fileCases()
{
    using ::testing::Eq;
    using ::testing::StartsWith;
    // The size in Mo is bytes / 1048576 with a decimal comma: 200000 bytes give 0.1907, shown as
    // "0,19 Mo". Empty texts and zeros are different results here: the 0-byte file stops at the
    // size and leaves lblTaille2 empty, while the 3000-byte file gets the analyser's "0".
    return {
        // A 0-byte file: its path, the size "0 Mo" and every other field in the reset state.
        {"EmptyFile", Mp3Builder(0), resetState("0 Mo")},
        // No tag: the header is shown, the tag fields are empty.
        {"NoTag",
         Mp3Builder(200000).header(0, Mpeg1Layer3),
         {{&Shown::mpg, "lblMpg", Eq("MPEG 3.0 layer 1")},
          {&Shown::bitFrame, "lblBitFrame", StartsWith("128kbit, ")},
          {&Shown::hzSon, "lblHzSon", Eq("44100Hz Joint Stereo")},
          {&Shown::taille2, "lblTaille2", Eq("200000")},
          {&Shown::taille, "lblTailleFichier", Eq("0,19 Mo")},
          {&Shown::titre, "txtTitre", Eq("")},
          {&Shown::genre, "genre", Eq("Other")},
          {&Shown::genreNum, "lblGenreNum", Eq("")}}},
        // Too short to analyse but tagged: the tag, and the analyser's reset values.
        {"ShortTaggedFile",
         Mp3Builder(3000).id3v1(tag(17)),
         {{&Shown::titre, "txtTitre", Eq("Titre")},
          {&Shown::artiste, "txtArtiste", Eq("Artiste")},
          {&Shown::genreNum, "lblGenreNum", Eq("17")},
          {&Shown::taille2, "lblTaille2", Eq("0")},
          {&Shown::duree2, "lblDuree2", Eq("0:00")},
          {&Shown::mpg, "lblMpg", Eq("MPEG 0.0 layer 0")},
          {&Shown::bitFrame, "lblBitFrame", Eq("0kbit, 0 frames")},
          {&Shown::hzSon, "lblHzSon", Eq("0Hz ")},
          {&Shown::crc2, "lblCrc2", Eq("Faux")},
          {&Shown::emphasis2, "lblEmphasis2", Eq("")}}},
        // Genre numbers 0 to 147 select that genre; any other number leaves "Other".
        genreCase("Genre255", 255, "12", "Other"),
        genreCase("Genre0", 0, "0", "Blues"),
        genreCase("Genre147", 147, "147", nullptr),
        genreCase("Genre148", 148, "12", "Other"),
    };
}
} // namespace

// Base of the tests below: it reads all the display's fields in one go and drives the file list by
// code or by real mouse clicks.
class DetailDisplay : public MainWindowFixture
{
protected:
    Shown shown() const
    {
        // The values must stay in the order in which Shown declares its members. All are strings,
        // so two swapped lines would still compile and put texts under the wrong names.
        return {ui->lblNom->text(),
                ui->lblTailleFichier->text(),
                ui->lblTaille2->text(),
                ui->lblDuree2->text(),
                ui->lblMpg->text(),
                ui->lblBitFrame->text(),
                ui->lblHzSon->text(),
                ui->lblCrc2->text(),
                ui->lblCopyright2->text(),
                ui->lblOriginal2->text(),
                ui->lblEmphasis2->text(),
                ui->txtTitre->text(),
                ui->txtArtiste->text(),
                ui->txtAlbum->text(),
                ui->txtAnnee->text(),
                ui->txtCommentaire->text(),
                ui->lblGenreNum->text(),
                ui->genre->currentText(),
                QString::number(ui->genre->currentIndex())};
    }
    void expectShown(const std::vector<Expected> &expected) const
    {
        // One snapshot serves the whole table, and EXPECT rather than ASSERT lets a single run
        // report each field that differs.
        const Shown s = shown();
        for (const Expected &e : expected)
            EXPECT_THAT((s.*e.field).toStdString(), e.text) << e.control;
    }
    // Puts the files of the music folder into the list, in the given order.
    void list(const QStringList &names) { w->addFiles(names, music()); }
    void clickRow(int row, Qt::KeyboardModifiers mods = {})
    {
        // visualRect() gives viewport coordinates, so the click is sent to the viewport and not to
        // the list itself. The row has to be laid out and in view, which is why the callers show
        // the window first.
        const QRect r = ui->File1->visualRect(ui->File1->model()->index(row, 0));
        QTest::mouseClick(ui->File1->viewport(), Qt::LeftButton, mods, r.center());
    }
};

// Adds a FileCase parameter to the same fixture, so the table-driven test keeps shown(), list()
// and the other helpers.
class DisplayOfOneFile : public DetailDisplay, public ::testing::WithParamInterface<FileCase>
{
};

TEST_P(DisplayOfOneFile, ShowsThePathAndTheFields)
{
    const FileCase &c = GetParam();
    const QString name = QString::fromLatin1(c.name) + QStringLiteral(".mp3");
    // The file has to be on disk before it is selected, since the display reads its content then.
    makeFile(name, c.content);
    list({name});
    w->selectFile(0);
    EXPECT_EQ(ui->lblNom->text(), music() + name);
    expectShown(c.expected);
}

// The lambda names each test after its case, for example ShowsThePathAndTheFields/EmptyFile,
// instead of a bare number.
INSTANTIATE_TEST_SUITE_P(DetailDisplay, DisplayOfOneFile, ::testing::ValuesIn(fileCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// A file name is shown letter for letter, even when it looks like markup.
TEST_F(DetailDisplay, PathThatLooksLikeMarkupIsShownAsWritten)
{
    // Draws a text in a label with the same parent, frame, wrapping and geometry as lblNom, so
    // that the text format is what makes two drawings differ.
    auto drawn = [&](const QString &text, Qt::TextFormat format) {
        QLabel label(ui->lblNom->parentWidget());
        label.setTextFormat(format);
        label.setWordWrap(true);
        label.setFrameShape(ui->lblNom->frameShape());
        label.setFrameShadow(ui->lblNom->frameShadow());
        label.setGeometry(ui->lblNom->geometry());
        label.setText(text);
        return label.grab().toImage();
    };
    // The first name holds an opening tag, the second also holds entities that markup would turn
    // into "<" and ">". A file name cannot contain "/", hence no closing tags.
    for (const QString &name : {QStringLiteral("<b>gras.mp3"), QStringLiteral("a &lt;b&gt; <i>c.mp3")}) {
        SCOPED_TRACE(name.toStdString());
        makeFile(name, Mp3Builder(100));
        // Without this the second name would be listed after the first, and selectFile(0) would
        // show the old one.
        w->clearResults();
        list({name});
        w->selectFile(0);
        const QString path = music() + name;
        // Guards the last check: if both formats gave the same image, differing from the rich text
        // drawing would prove nothing.
        ASSERT_EQ(w->currentPath(), path);
        ASSERT_NE(drawn(path, Qt::PlainText), drawn(path, Qt::RichText))
            << "the name must read differently as markup";
        // The label paints exactly the path's characters (shortened only when too wide), never markup.
        EXPECT_TRUE(static_cast<PathLabel *>(ui->lblNom)->shownText().endsWith(name))
            << qPrintable(static_cast<PathLabel *>(ui->lblNom)->shownText());
        // Compared with the markup drawing only. The label may shorten a wide path, so it need not
        // match the plain drawing of the full one.
        EXPECT_NE(ui->lblNom->grab().toImage(), drawn(path, Qt::RichText));
    }
}

TEST_F(DetailDisplay, ShowsExactlyTheCoreTextsAndNothingOfThePreviousFile)
{
    // Three files with less and less to show: a header and a tag, a header at offset 100 without a
    // tag, then nothing at all.
    makeFile("a.mp3", Mp3Builder(3565158).header(0, Mpeg1Layer3).id3v1(tag(0)));
    makeFile("b.mp3", Mp3Builder(9000).header(100, QByteArray::fromHex("FFF3A8C4")));
    makeFile("c.mp3", Mp3Builder(0));
    list({"a.mp3", "b.mp3", "c.mp3"});
    const QLocale fr(QLocale::French, QLocale::France);
    // The order makes leftovers visible: 0 to 1 must drop the tag, 0 to 2 must drop everything,
    // and 2 to 1 starts from an empty display.
    for (int i : {0, 1, 0, 2, 1}) {
        w->selectFile(i);
        // The expected texts are computed from the path alone, so they cannot carry anything over
        // from the file shown before. The fixed French locale keeps the decimal comma whatever the
        // machine's settings.
        const PanelTexts t = panelTextsFor(w->fullPathAt(i), fr);
        const Shown s = shown();
        EXPECT_EQ(s.nom, music() + w->fileNameAt(i));
        EXPECT_EQ(s.taille, t.tailleFichier);
        EXPECT_EQ(s.taille2, t.taille2);
        EXPECT_EQ(s.duree2, t.duree2);
        EXPECT_EQ(s.mpg, t.mpg);
        EXPECT_EQ(s.bitFrame, t.bitFrame);
        EXPECT_EQ(s.hzSon, t.hzSon);
        EXPECT_EQ(s.crc2, t.crc2);
        EXPECT_EQ(s.copyright2, t.copyright2);
        EXPECT_EQ(s.original2, t.original2);
        EXPECT_EQ(s.emphasis2, t.emphasis2);
        EXPECT_EQ(s.titre, t.titre);
        EXPECT_EQ(s.commentaire, t.commentaire);
        EXPECT_EQ(s.genreNum, t.genreNum);
        EXPECT_EQ(ui->genre->currentIndex(), t.genreIndex);
    }
    w->selectFile(0);
    // 3565158 / 1048576 is just under 3.4; rounding gives 3.40, and the final zero is not shown.
    EXPECT_EQ(ui->lblTailleFichier->text(), QStringLiteral("3,4 Mo"));
}

TEST_F(DetailDisplay, ClicksKeyboardAndCodeAllShowTheCurrentEntry)
{
    for (const char *n : {"1.mp3", "2.mp3", "3.mp3"})
        makeFile(n, Mp3Builder(100));
    list({"1.mp3", "2.mp3", "3.mp3"});
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QSignalSpy spy(w.get(), &frmMain::currentEntryShown);

    clickRow(1);
    EXPECT_EQ(w->currentPath(), music() + "2.mp3");
    // A click on another row both changes the current entry and counts as a click, yet the display
    // must run once, not once for each.
    EXPECT_EQ(spy.size(), 1) << "one click, one display";

    clickRow(1); // the same entry again: shown again
    // The current entry does not change here, so a display tied only to that change would miss
    // this click.
    EXPECT_EQ(spy.size(), 2);

    QTest::keyClick(ui->File1, Qt::Key_Down);
    EXPECT_EQ(w->currentPath(), music() + "3.mp3");

    // Setting the current entry from code, on the view's own selection model, runs the same display.
    ui->File1->selectionModel()->setCurrentIndex(ui->File1->model()->index(0, 0),
                                                 QItemSelectionModel::NoUpdate);
    // NoUpdate moves the current entry without touching the selection, so the display has to
    // follow the current entry and not the selected rows.
    EXPECT_EQ(w->currentPath(), music() + "1.mp3");

    // Through the file list contract.
    FileListAccess &access = *w;
    access.selectFile(2);
    EXPECT_EQ(access.currentPath(), music() + "3.mp3");
    // The count is taken just before the repeated call, so the check does not depend on how many
    // displays the earlier steps caused.
    const int before = int(spy.size());
    access.selectFile(2);
    EXPECT_EQ(int(spy.size()), before + 1) << "selecting the current entry again repeats the display";
}

TEST_F(DetailDisplay, ControlClickThatDeselectsStillShowsTheEntry)
{
    for (const char *n : {"1.mp3", "2.mp3", "3.mp3"})
        makeFile(n, Mp3Builder(100));
    list({"1.mp3", "2.mp3", "3.mp3"});
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    clickRow(0);
    // Extends the selection from row 0 to row 2 and makes row 2 current.
    clickRow(2, Qt::ShiftModifier);
    EXPECT_EQ(w->selectedIndexes(), (QList<int>{0, 1, 2}));
    EXPECT_EQ(w->currentPath(), music() + "3.mp3");

    clickRow(1, Qt::ControlModifier); // deselects entry 1
    EXPECT_EQ(w->selectedIndexes(), (QList<int>{0, 2}));
    // Current and selected are separate states: entry 1 has just left the selection, but it is the
    // one clicked last and so the one shown.
    EXPECT_EQ(w->currentIndex(), 1);
    EXPECT_EQ(w->currentPath(), music() + "2.mp3");
}

TEST_F(DetailDisplay, ChangingTheCurrentPathResetsAllButTheAttributeBoxes)
{
    const QString path = makeFile("t.mp3", Mp3Builder(20000).header(0, Mpeg1Layer3).id3v1(tag(5)));
    // Mode 0444 takes away write permission, which is what ticks the read-only box. The test gives
    // it back at the end.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    list({"t.mp3"});
    w->selectFile(0);
    ASSERT_EQ(ui->txtTitre->text(), QStringLiteral("Titre"));
    ASSERT_TRUE(ui->chckReadonly->isChecked());

    // Changes the path directly, without going through the list, so only the reset itself is seen.
    // An empty path gives the size "0 Mo".
    w->setCurrentPath(QString());
    EXPECT_EQ(ui->lblNom->text(), QString());
    expectShown(resetState("0 Mo"));
    EXPECT_TRUE(ui->chckReadonly->isChecked()) << "the attribute boxes are not reset";

    // An empty list: nothing is current, nothing is shown.
    w->clearResults();
    w->showCurrentEntry();
    EXPECT_EQ(w->currentPath(), QString());
    ::chmod(QFile::encodeName(path).constData(), 0644);
}

TEST_F(DetailDisplay, AttributeBoxesAreSetWithoutWriting)
{
    const QString path = makeFile("ro.mp3", Mp3Builder(100));
    // The result tells whether these two attributes could be stored for this file; their boxes are
    // checked further down only if they were.
    const bool extended = FileAttributes::write(path, FileAttributes::Archive | FileAttributes::Hidden);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    // Read after both changes to the file, so that the later comparison covers only what showing
    // it does.
    const auto before = FileAttributes::read(path);
    ASSERT_TRUE(before.has_value());
    list({"ro.mp3"});
    // Both spies are in place before the file is selected. Qt emits toggled for a box changed by
    // code as well as by a click, so a count of zero means the window holds that signal back while
    // it fills the boxes.
    QSignalSpy clicked(w.get(), &frmMain::attributeBoxClicked);
    QSignalSpy toggled(ui->chckReadonly, &QCheckBox::toggled);

    w->selectFile(0);
    EXPECT_TRUE(ui->chckReadonly->isChecked());
    EXPECT_FALSE(ui->chckSys->isChecked());
    if (extended) {
        EXPECT_TRUE(ui->chckArch->isChecked());
        EXPECT_TRUE(ui->chckHide->isChecked());
    }
    EXPECT_EQ(clicked.size(), 0);
    EXPECT_EQ(toggled.size(), 0) << "no box reports a change while a file is shown";
    EXPECT_EQ(FileAttributes::read(path), before) << "showing a file writes nothing";

    // A file whose attributes cannot be read leaves the boxes as they are.
    w->chckget(music() + "absent.mp3");
    // Still ticked from ro.mp3: the failed read neither clears nor changes it.
    EXPECT_TRUE(ui->chckReadonly->isChecked());

    // A user click reaches the attribute editing through attributeBoxClicked.
    ui->chckHide->click();
    EXPECT_EQ(clicked.size(), 1);
    ::chmod(QFile::encodeName(path).constData(), 0644);
}

TEST_F(DetailDisplay, ReselectingShowsTheFileAsItIsNow)
{
    const QString path = makeFile("x.mp3", Mp3Builder(20000).header(0, Mpeg1Layer3).id3v1(tag(1)));
    list({"x.mp3"});
    w->selectFile(0);
    ASSERT_EQ(ui->txtTitre->text(), QStringLiteral("Titre"));
    // Text typed but not applied must give way to the file's content when the entry is selected
    // again.
    ui->txtTitre->setText(QStringLiteral("typed, not written"));
    Mp3Builder(20000).header(0, Mpeg1Layer3).writeTo(path); // the tag is gone
    // The index and the path are the same as before; only the bytes on disk changed, so the
    // display has to read the file again and not reuse what it had.
    w->selectFile(0);
    EXPECT_EQ(ui->txtTitre->text(), QString());
    EXPECT_EQ(ui->lblGenreNum->text(), QString());
    EXPECT_EQ(ui->genre->currentIndex(), 12);
}

TEST(SecondeEnHeure, WindowOperation)
{
    // 3725 = 1 × 3600 + 2 × 60 + 5. The units keep their plural form even for 1.
    EXPECT_EQ(frmMain::SecondeEnHeure(3725), QStringLiteral("1 Heures, 2 Minutes et 5 Secondes"));
    // Units that are zero are still written out, and 59 is the last value before the minutes start
    // to count.
    EXPECT_EQ(frmMain::SecondeEnHeure(59), QStringLiteral("0 Heures, 0 Minutes et 59 Secondes"));
}
