// "Lecture complète des fichiers" on the real window: the panels, the size and the tag editor from
// the whole file (encoder-made files, some with their audio after a 200 KB cover picture), the
// choice kept in Lecture.opt and said in the title bar, the totals, and off, the window as before.
#include "MainWindowFixture.h"

#include "EncodedFiles.h"
#include "FileBytes.h"
#include "MessageRecorder.h"

#include <QFileInfo>
#include <QMenu>
#include <QTest>

#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace
{

using EncodedFiles::Kind;

class CompleteReading : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        QString error;
        ASSERT_FALSE(EncodedFiles::folder(&error).isEmpty()) << qPrintable(error);
        QDir().mkpath(music());
    }

    // Copies of the made files into the music folder, listed in the window.
    void list(const QList<Kind> &kinds)
    {
        QStringList names;
        for (const Kind kind : kinds) {
            ASSERT_FALSE(EncodedFiles::copy(kind, music()).isEmpty());
            names << EncodedFiles::fileName(kind);
        }
        w->addFiles(names, music());
    }

    void setReading(bool complete)
    {
        if (ui->mnuLectureComplete->isChecked() != complete)
            ui->mnuLectureComplete->trigger();
        ASSERT_EQ(w->completeReading(), complete);
    }
};

// What each made file holds: how it was encoded and tagged.
struct Made {
    Kind kind;
    const char *mpg, *hzSon;
    const char *title; // the title written ("" for none)
};

const Made kMade[] = {
    {Kind::Cbr, "MPEG 3.0 layer 1", "44100Hz Joint Stereo", ""},
    {Kind::Vbr, "MPEG 3.0 layer 1", "44100Hz Joint Stereo", ""},
    {Kind::VbrWithoutXing, "MPEG 3.0 layer 1", "44100Hz Joint Stereo", ""},
    {Kind::Id3v23Picture, "MPEG 3.0 layer 1", "44100Hz Joint Stereo", "Titre v2"},
    {Kind::Id3v24Picture, "MPEG 3.0 layer 1", "44100Hz Joint Stereo", "Titre v2"},
    {Kind::Id3v11Track, "MPEG 3.0 layer 1", "44100Hz Joint Stereo", "Titre"},
    {Kind::Mpeg2Mono, "MPEG 2.0 layer 1", "22050Hz Single Channel", ""},
};

} // namespace

TEST_F(CompleteReading, ThePanelsShowWhatTheFilesHold)
{
    QList<Kind> kinds;
    for (const Made &m : kMade)
        kinds << m.kind;
    list(kinds);
    ASSERT_FALSE(w->completeReading()); // off by default
    setReading(true);
    for (int i = 0; i < int(std::size(kMade)); ++i) {
        const Made &m = kMade[i];
        SCOPED_TRACE(EncodedFiles::fileName(m.kind).toStdString());
        w->selectFile(i);
        const QString path = music() + EncodedFiles::fileName(m.kind);
        EXPECT_EQ(ui->lblDuree2->text(), "0:10");
        EXPECT_EQ(ui->lblMpg->text(), m.mpg);
        EXPECT_EQ(ui->lblHzSon->text(), m.hzSon);
        EXPECT_EQ(ui->lblTaille2->text(), QString::number(QFileInfo(path).size()));
        EXPECT_EQ(ui->txtTitre->text(), m.title);
        // The bit rate that TagLib, as players, reads (from the Xing frame: for the file without
        // one, that of the same frames with theirs, which TagLib estimates from the first frame).
        const Kind withXing = m.kind == Kind::VbrWithoutXing ? Kind::Vbr : m.kind;
        TagLib::MPEG::File reference(
            QFile::encodeName(music() + EncodedFiles::fileName(withXing)).constData());
        ASSERT_NE(reference.audioProperties(), nullptr);
        const QString bitFrame = ui->lblBitFrame->text();
        // (the Xing frame's byte count holds its own frame: 1 kbit/s more at most)
        const int shown = bitFrame.section(QStringLiteral("kbit"), 0, 0).toInt();
        EXPECT_NEAR(shown, reference.audioProperties()->bitrate(), m.kind == Kind::VbrWithoutXing ? 1 : 0)
            << qPrintable(bitFrame);
        EXPECT_TRUE(bitFrame.endsWith(" frames"));
        if (m.kind == Kind::VbrWithoutXing) {
            w->selectFile(1);
            const QString xingFrames = ui->lblBitFrame->text().section(' ', 1);
            w->selectFile(i);
            EXPECT_EQ(bitFrame.section(' ', 1), xingFrames);
        }
        EXPECT_EQ(ui->lblCrc2->text(), "Faux");
        EXPECT_EQ(ui->lblEmphasis2->text(), "None");
    }
    // The ID3v2 year and artist of the tagged files, whole.
    w->selectFile(3);
    EXPECT_EQ(ui->txtArtiste->text(), "Artiste v2");
    EXPECT_EQ(ui->txtAnnee->text(), "2021");
}

TEST_F(CompleteReading, OffTheWindowReadsTheFirst4096BytesAsBefore)
{
    list({Kind::Id3v24Picture, Kind::VbrWithoutXing});
    w->selectFile(0);
    // The cover picture pushes the audio past the first 4096 bytes: no header found there, and
    // no ID3v2 text.
    EXPECT_NE(ui->lblDuree2->text(), "0:10");
    EXPECT_EQ(ui->txtTitre->text(), "");
    const QString ownTitle = w->windowTitle();
    EXPECT_EQ(ownTitle, "Trakola - Listeur de fichiers MP3");

    setReading(true);
    EXPECT_EQ(ui->lblDuree2->text(), "0:10"); // the shown entry is shown again
    EXPECT_EQ(ui->txtTitre->text(), "Titre v2");
    EXPECT_EQ(w->windowTitle(), "Trakola - Listeur de fichiers MP3 (lecture complète)");

    setReading(false);
    EXPECT_EQ(w->windowTitle(), ownTitle);
    EXPECT_EQ(ui->txtTitre->text(), "");
    w->selectFile(1);
    EXPECT_NE(ui->lblDuree2->text(), "0:10"); // a VBR file estimated from its first frame
}

TEST_F(CompleteReading, TheChoiceIsKeptInAFileOfItsOwn)
{
    const QString option = dir.filePath("Lecture.opt");
    EXPECT_FALSE(QFile::exists(option));
    setReading(true);
    EXPECT_EQ(readBytes(option), "1\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("Trakola.opt")));

    // The next start of the program reads it.
    w.reset();
    context.reset();
    context = std::make_unique<AppContext>(dir.path());
    w = std::make_unique<frmMain>(*context);
    ui = w->form();
    EXPECT_TRUE(w->completeReading());
    EXPECT_TRUE(ui->mnuLectureComplete->isChecked());
    EXPECT_TRUE(w->windowTitle().endsWith("(lecture complète)"));
    // The item is in the "Outils" menu.
    EXPECT_TRUE(ui->mnuOutils->actions().contains(ui->mnuLectureComplete));
    EXPECT_EQ(ui->mnuLectureComplete->text(), "Lecture complète des fichiers");

    setReading(false);
    EXPECT_EQ(readBytes(option), "0\n");

    // A file that is not one of the two forms is the default reading.
    ASSERT_TRUE(writeBytes(option, "oui\n"));
    frmMain again(*context);
    EXPECT_FALSE(again.completeReading());
}

TEST_F(CompleteReading, LongId3v2TextsAreShownWhole)
{
    list({Kind::Id3v24Picture});
    const QString path = music() + EncodedFiles::fileName(Kind::Id3v24Picture);
    const QString title = QStringLiteral("Un titre bien plus long que les trente caractères d'un tag ID3v1");
    {
        TagLib::MPEG::File file(QFile::encodeName(path).constData());
        file.ID3v2Tag()->setTitle(TagLib::String(title.toUtf8().constData(), TagLib::String::UTF8));
        ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4));
    }
    setReading(true);
    w->selectFile(0);
    EXPECT_EQ(ui->txtTitre->text(), title);
    EXPECT_EQ(w->currentPanelTexts().titre, title);
    // What the user types is held to the box's own limit.
    ui->txtTitre->clear();
    setReading(false);
    EXPECT_EQ(ui->txtTitre->maxLength(), 30);
}

TEST_F(CompleteReading, TheTotalsAddTheTrueDurations)
{
    list({Kind::Id3v23Picture, Kind::VbrWithoutXing});
    setReading(true);
    ui->mnuCalTaille->trigger();
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_TRUE(recorder.boxes.at(0).text.endsWith("Durée totale : 0 Heures, 0 Minutes et 20 Secondes"))
        << qPrintable(recorder.boxes.at(0).text);
}

TEST_F(CompleteReading, UpdateWritesBothTagsAsTheCommandLineDoes)
{
    list({Kind::Id3v24Picture, Kind::Id3v23Picture, Kind::Cbr});
    setReading(true);
    const QString title = QStringLiteral("Neige ☃ sur un titre de plus de trente caractères");
    struct Case {
        int index;
        Kind kind;
        bool id3v2;
    };
    for (const Case &c : {Case{0, Kind::Id3v24Picture, true}, Case{1, Kind::Id3v23Picture, true},
                          Case{2, Kind::Cbr, false}}) {
        const QString path = music() + EncodedFiles::fileName(c.kind);
        SCOPED_TRACE(path.toStdString());
        w->selectFile(c.index);
        recorder.boxes.clear();
        // The box takes the whole title for a file with an ID3v2 tag, 30 characters otherwise.
        ui->txtTitre->setText(title);
        const QString typed = c.id3v2 ? title : title.left(30);
        EXPECT_EQ(ui->txtTitre->text(), typed);
        ui->txtAnnee->setText("1999");
        QTest::mouseClick(ui->cmdAppliq, Qt::LeftButton);
        // One notice for the snowman, which the ID3v1 block cannot hold.
        ASSERT_EQ(recorder.boxes.size(), 1);
        EXPECT_EQ(
            recorder.boxes.at(0).text,
            QStringLiteral("Le tag ID3v1 ne peut pas contenir certains caractères de « %1 » : ils y sont "
                           "écrits « ? »%2")
                .arg(typed,
                     c.id3v2 ? QStringLiteral(" ; le tag ID3v2 les garde en entier.") : QStringLiteral(".")));

        TagLib::MPEG::File file(QFile::encodeName(path).constData());
        ASSERT_TRUE(file.isValid());
        ASSERT_NE(file.ID3v1Tag(), nullptr);
        EXPECT_EQ(QString::fromStdString(file.ID3v1Tag()->title().to8Bit(true)),
                  QStringLiteral("Neige ? sur un titre de plus d"));
        EXPECT_EQ(file.ID3v1Tag()->year(), 1999u);
        EXPECT_EQ(file.hasID3v2Tag(), c.id3v2);
        if (c.id3v2) {
            TagLib::ID3v2::Tag *tag = file.ID3v2Tag();
            EXPECT_EQ(QString::fromStdString(tag->title().to8Bit(true)), title);
            EXPECT_EQ(tag->year(), 1999u);
            EXPECT_EQ(QString::fromStdString(tag->artist().to8Bit(true)), "Artiste v2"); // not edited: kept
            EXPECT_EQ(tag->header()->majorVersion(), c.kind == Kind::Id3v23Picture ? 3u : 4u);
            EXPECT_TRUE(tag->genre().isEmpty());                 // no genre frame nobody asked for
            EXPECT_FALSE(tag->frameListMap()["APIC"].isEmpty()); // the cover stays
        }
        // Shown again, the file gives the new texts.
        w->selectFile((c.index + 1) % 3);
        w->selectFile(c.index);
        EXPECT_EQ(ui->txtTitre->text(), c.id3v2 ? title : QStringLiteral("Neige ? sur un titre de plus d"));
    }
}

TEST_F(CompleteReading, OffUpdateWritesTheId3v1BlockOnly)
{
    list({Kind::Id3v24Picture});
    const QString path = music() + EncodedFiles::fileName(Kind::Id3v24Picture);
    w->selectFile(0);
    ui->txtTitre->setText("Titre v1");
    QTest::mouseClick(ui->cmdAppliq, Qt::LeftButton);
    TagLib::MPEG::File file(QFile::encodeName(path).constData());
    EXPECT_EQ(QString::fromStdString(file.ID3v2Tag()->title().to8Bit(true)), "Titre v2");
    EXPECT_EQ(QString::fromStdString(file.ID3v1Tag()->title().to8Bit(true)), "Titre v1");
}

TEST_F(CompleteReading, AChoiceThatCannotBeKeptIsSaidAndHoldsForTheSession)
{
    // A folder where the option file should be: it cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Lecture.opt"));
    setReading(true);
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_TRUE(recorder.boxes.at(0).text.startsWith(
        "Le choix de la lecture des fichiers n'a pas pu être enregistré : "))
        << qPrintable(recorder.boxes.at(0).text);
    EXPECT_TRUE(recorder.boxes.at(0).text.endsWith("\r\nIl vaut pour cette session seulement."));
    EXPECT_EQ(recorder.boxes.at(0).title, "Lecture des fichiers");
    EXPECT_TRUE(w->completeReading());
    EXPECT_TRUE(QFileInfo(dir.filePath("Lecture.opt")).isDir());
}
