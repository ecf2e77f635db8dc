// "&Ajouter tout" walks the main window's list quietly: each file is read as a click on it reads it,
// but the list and the panels follow only when the window repaints. The rows (and file states) it
// stores are byte for byte those of the add that showed every file in the panels and read its texts
// back from the controls, over a varied set of files, in both readings and with each add option;
// and whenever the main window paints during the add, it shows the file the add took last.
#include "AddLoop.h"
#include "CatalogueWindowFixture.h"
#include "EncodedFiles.h"
#include "FileListAccess.h"
#include "PanelTexts.h"

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <sys/stat.h>

namespace
{

using EncodedFiles::Kind;

// The main window's list as the add walked it before the quiet walk: each file shown in the panels
// as it is made current, and the record's texts read back from the controls.
class ShownFileByFile : public FileListAccess
{
public:
    explicit ShownFileByFile(FileListAccess &list) : m_list(list) {}
    int fileCount() const override { return m_list.fileCount(); }
    QString fileNameAt(int index) const override { return m_list.fileNameAt(index); }
    QString fullPathAt(int index) const override { return m_list.fullPathAt(index); }
    void selectFile(int index) override { m_list.selectFile(index); }
    QString currentPath() const override { return m_list.currentPath(); }
    PanelTexts currentPanelTexts() const override { return m_list.currentPanelTexts(); }
    // No quiet walk: beginQuietWalk() and endQuietWalk() do nothing.

private:
    FileListAccess &m_list;
};

const QByteArray kWorked("\xFF\xFB\x90\x64", 4);

Id3v1Fields tag(QByteArray title, QByteArray artist = "Artiste", QByteArray album = "Album",
                QByteArray year = "1999", QByteArray comment = "Commentaire", quint8 genre = 12)
{
    return {std::move(title), std::move(artist),  std::move(album),
            std::move(year),  std::move(comment), genre};
}

struct Variant {
    const char *name;
    bool complete;      // "Lecture complète des fichiers"
    AddOptions options; // MiseAJour: an add, two files changed, then the update
};

void PrintTo(const Variant &v, std::ostream *os)
{
    *os << v.name;
}

AddOptions options(bool fullPath, bool extension, bool update = false)
{
    AddOptions o;
    o.ArchiveAjout = QStringLiteral("Archive é\t ");
    o.CheminComplet = fullPath;
    o.AvecExtension = extension;
    o.MiseAJour = update;
    return o;
}

class QuietAdd : public CatalogueWindowFixture, public ::testing::WithParamInterface<Variant>
{
protected:
    struct Stored {
        std::vector<PackedRecord> rows;
        std::vector<CatalogueStore::NamedState> states;
    };

    QString folder(const QString &sub) const { return music() + sub + "/"; }
    void write(const QString &folderWithSlash, const QString &name, const Mp3Builder &b)
    {
        QDir().mkpath(folderWithSlash);
        ASSERT_TRUE(b.writeTo(folderWithSlash + name)) << qPrintable(name);
        QFile file(folderWithSlash + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            file.setFileTime(QDateTime::fromSecsSinceEpoch(1600000000), QFileDevice::FileModificationTime));
    }

    // The first and the second version of the two files an update finds changed.
    void writeChanging(int version)
    {
        write(music(), "change 1.mp3",
              Mp3Builder(30000 + version)
                  .header(0, kWorked)
                  .id3v1(tag("Version " + QByteArray::number(version))));
        write(music(), "change 2.mp3", Mp3Builder(version == 1 ? 9000 : 0));
    }

    // Every kind of file the analysis knows, tags with padding, NULs and odd Windows-1252 bytes,
    // long names, files without tags, files that cannot be read, encoder-made files (one with an
    // ID3v2 title longer than a text box takes); listed in the main window.
    void listVariedFiles()
    {
        const QString m = music();
        QStringList names;
        const auto add = [&](const QString &name, const Mp3Builder &b) {
            write(m, name, b);
            names << name;
        };
        add("worked.mp3", Mp3Builder(4000000)
                              .header(0, kWorked)
                              .id3v1(tag("Titre", "Artiste", "Album", "1999", "Commentaire", 0)));
        add("vide.mp3", Mp3Builder(0));
        add("sans tag.mp3", Mp3Builder(5000).header(0, kWorked));
        add("petit.mp3", Mp3Builder(130).id3v1(tag("Petit")));
        for (const int genre : {255, 148, 147, 32, 0})
            add(QStringLiteral("genre %1.mp3").arg(genre),
                Mp3Builder(8000).header(0, kWorked).id3v1(tag("Genre", "", "", "", "", quint8(genre))));
        add("rate3.mp3", Mp3Builder(8000).header(0, QByteArray("\xFF\xFB\x9C\x64", 4)).id3v1(tag("Rate")));
        add("mpeg2.mp3", Mp3Builder(8000).header(0, QByteArray("\xFF\xF5\x90\x64", 4)));
        add("free.mp3", Mp3Builder(8000).header(0, QByteArray("\xFF\xFB\x00\x64", 4)));
        add("id3v2.mp3", Mp3Builder(20000).id3v2Prefix(3000).header(3000, kWorked).id3v1(tag("Apres ID3v2")));
        add("padding.mp3",
            Mp3Builder(9000)
                .header(0, kWorked)
                .id3v1(tag(pad("Titre", 30, '\0'), pad("  Artiste  ", 30, ' '), QByteArray("Al\0bum", 6),
                           QByteArray("19\0\0", 4), pad("Fin", 30, '\0'), 17)));
        add("windows-1252.mp3",
            Mp3Builder(9000)
                .header(0, kWorked)
                .id3v1(tag("Caf\xE9 \x80 \x9C\x8A \xFF", "\x81\x8D\x8F\x90\x9D", "\x01\x09\x0A\x0D\x1F\x7F",
                           "\xA0\xB2\xBD\xDF", "\x85\x91\x92\x93\x94\x96\x97\x99", 80)));
        add("piste.mp3", Mp3Builder(9000)
                             .header(0, kWorked)
                             .id3v1(tag("Piste", "A", "B", "2001", QByteArray(28, 'c') + '\0' + '\7', 1)));
        const QString longName = QString(90, QChar(0xE9)) + QStringLiteral(" ") + QString(60, 'n') + ".mp3";
        add(longName, Mp3Builder(7000)
                          .header(0, kWorked)
                          .id3v1(tag(QByteArray(30, 'x'), QByteArray(30, 'y'), QByteArray(30, 'z'), "2024",
                                     QByteArray(30, 'w'), 147)));
        add("abc", Mp3Builder(5000).header(0, kWorked)); // shorter than an extension
        names << "absent.mp3";
        QDir().mkpath(m + "dossier.mp3");
        names << "dossier.mp3";
        names << "tube.mp3";
        if (mkfifo(QFile::encodeName(m + "tube.mp3").constData(), 0600) != 0)
            ADD_FAILURE() << "mkfifo";
        writeChanging(1);
        names << "change 1.mp3"
              << "change 2.mp3";

        // Encoder-made files, one of them with an ID3v2 title no text box takes whole.
        QString error;
        ASSERT_FALSE(EncodedFiles::folder(&error).isEmpty()) << qPrintable(error);
        for (const Kind kind : {Kind::Id3v24Picture, Kind::Id3v23Picture, Kind::VbrWithoutXing,
                                Kind::Id3v11Track, Kind::Mpeg2Mono, Kind::Cbr}) {
            ASSERT_FALSE(EncodedFiles::copy(kind, m).isEmpty());
            names << EncodedFiles::fileName(kind);
        }
        {
            TagLib::MPEG::File file(
                QFile::encodeName(m + EncodedFiles::fileName(Kind::Id3v24Picture)).constData());
            const std::string title(40000, 'T');
            file.ID3v2Tag()->setTitle(TagLib::String(title, TagLib::String::UTF8));
            file.ID3v2Tag()->setArtist(TagLib::String("Artiste \xC3\xA9\x00 v2", TagLib::String::UTF8));
            ASSERT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4));
        }
        w->addFiles(names, m);

        // A long folder path, with the same names as above.
        const QString deep =
            folder(QString(100, 'd') + "/" + QString(100, QChar(0x00C7)) + "/" + QString(80, 'e'));
        write(deep, "worked.mp3", Mp3Builder(4000000).header(0, kWorked).id3v1(tag("Profond")));
        write(deep, longName, Mp3Builder(6000).header(0, kWorked));
        w->addFiles({"worked.mp3", longName}, deep);
    }

    // A fresh empty catalogue, open.
    void emptyCatalogue()
    {
        context->dataE1().close();
        ASSERT_TRUE(QFile::remove(dir.filePath("Trakola.mdb")));
        ASSERT_FALSE(copyEmptyCatalogue(dir).isEmpty());
        ASSERT_TRUE(context->dataE1().openRecordSet()) << context->dataE1().errorText().toStdString();
    }

    Stored stored()
    {
        Stored s;
        CatalogueStore store;
        EXPECT_TRUE(store.open(dir.filePath("Trakola.mdb")));
        EXPECT_TRUE(store.selectRecords(RecordFilter::everyRow(), s.rows));
        if (store.hasFileStates()) {
            EXPECT_TRUE(store.selectNamedStates(s.states));
        }
        return s;
    }

    // The add of every listed file with the variant's options, through list (yielding as the
    // window does, so that the main window repaints in between), the update after a first add.
    Stored addThrough(FileListAccess &list, const Variant &v)
    {
        [&] { ASSERT_NO_FATAL_FAILURE(emptyCatalogue()); }();
        writeChanging(1);
        AddLoop::Hooks hooks;
        hooks.yield = [] { QCoreApplication::processEvents(); };
        AddOptions first = v.options;
        first.MiseAJour = false;
        EXPECT_EQ(AddLoop(list, rs(), first).run(hooks), AddLoop::End::Done);
        if (v.options.MiseAJour) {
            writeChanging(2);
            EXPECT_EQ(AddLoop(list, rs(), v.options).run(hooks), AddLoop::End::Done);
        }
        return stored();
    }
};

TEST_P(QuietAdd, StoresTheRowsOfTheAddThatReadThePanelsBack)
{
    const Variant &v = GetParam();
    ASSERT_NO_FATAL_FAILURE(listVariedFiles());
    w->setCompleteReading(v.complete);
    ShownFileByFile shownFileByFile(*w);
    const Stored before = addThrough(shownFileByFile, v);
    const Stored now = addThrough(*w, v);

    ASSERT_EQ(now.rows.size(), before.rows.size());
    ASSERT_EQ(now.rows.size(), size_t(w->fileCount()));
    using namespace CatalogueFields;
    for (size_t r = 0; r < now.rows.size(); ++r)
        for (int p = 0; p < Count; ++p) {
            EXPECT_EQ(now.rows[r].isNull(p), before.rows[r].isNull(p)) << r << " " << name(p).toStdString();
            // (compared whole, reported short: a text may be 40,000 bytes long)
            const std::string_view bytes = now.rows[r].utf8(p), expected = before.rows[r].utf8(p);
            EXPECT_TRUE(bytes == expected) << "row " << r << " " << name(p).toStdString() << ": "
                                           << bytes.size() << " bytes, " << expected.size() << " before";
        }
    ASSERT_EQ(now.states.size(), before.states.size());
    EXPECT_EQ(now.states.empty(), !v.options.MiseAJour);
    for (size_t r = 0; r < now.states.size(); ++r) {
        EXPECT_EQ(now.states[r].storedName, before.states[r].storedName) << r;
        ASSERT_EQ(now.states[r].state.has_value(), before.states[r].state.has_value()) << r;
        if (now.states[r].state) {
            EXPECT_EQ(now.states[r].state->path, before.states[r].state->path) << r;
            EXPECT_EQ(now.states[r].state->size, before.states[r].state->size) << r;
            EXPECT_EQ(now.states[r].state->mtimeNs, before.states[r].state->mtimeNs) << r;
            EXPECT_EQ(now.states[r].state->audioHash, before.states[r].state->audioHash) << r;
        }
    }

    // What the main window shows at the end: the last file taken current, shown as a click shows it.
    const int last = w->fileCount() - 1; // an update too reads every file it holds no state of
    EXPECT_EQ(w->currentIndex(), last);
    EXPECT_EQ(ui->File1->currentIndex().row(), last);
    EXPECT_EQ(ui->lblNom->text(), w->fullPathAt(last));
    EXPECT_EQ(ui->lblTaille2->text(), panelTextsFor(w->fullPathAt(last)).taille2);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, QuietAdd,
    ::testing::Values(Variant{"DefaultReading", false, options(true, true)},
                      Variant{"DefaultReadingNameAloneWithoutExtension", false, options(false, false)},
                      Variant{"DefaultReadingUpdate", false, options(true, true, true)},
                      Variant{"CompleteReading", true, options(true, true)},
                      Variant{"CompleteReadingNameAloneWithoutExtension", true, options(false, false)},
                      Variant{"CompleteReadingUpdate", true, options(true, true, true)}),
    [](const auto &info) { return std::string(info.param.name); });

class QuietAddWindow : public CatalogueWindowFixture
{
};

TEST_F(QuietAddWindow, TheSingleFileAddStoresTheRowOfThePanelsAndShowsTheFile)
{
    Id3v1Fields t;
    t.title = QByteArray("Caf\xE9\0\0", 6);
    t.comment = "\x80\x81";
    makeFile("seul.mp3", Mp3Builder(9000).header(0, Mpeg1Layer3).id3v1(t));
    w->addFiles({"seul.mp3"}, music());
    ASSERT_NE(openBase(), nullptr);
    addAll();
    ASSERT_EQ(rs().RecordCount(), 1);
    const PanelTexts shown = panelTextsFor(music() + "seul.mp3");
    EXPECT_EQ(rs().value(0, CatalogueFields::Titre), shown.titre);
    EXPECT_EQ(rs().value(0, CatalogueFields::Commentaire), shown.commentaire);
    EXPECT_EQ(ui->lblNom->text(), music() + "seul.mp3");
    EXPECT_EQ(ui->txtTitre->text(), shown.titre);
    EXPECT_EQ(ui->File1->currentIndex().row(), 0);
}

TEST_F(QuietAddWindow, DuringTheAddTheWindowsShowTheFileAndRowTakenLastWhenTheyPaint)
{
    // A list long enough for the windows to paint several times during the add (once per 16 ms
    // frame at most; a row takes some 20 microseconds): two files over and over.
    makeFile("a.mp3", Mp3Builder(20000).header(0, Mpeg1Layer3).id3v1({"Titre a", "", "", "", "", 3}));
    makeFile("b.mp3", Mp3Builder(2000));
    constexpr int entries = 8000;
    QStringList names;
    for (int i = 0; i < entries; ++i)
        names << (i % 2 == 0 ? QStringLiteral("a.mp3") : QStringLiteral("b.mp3"));
    w->addFiles(names, music());
    ASSERT_NE(openBase(), nullptr);
    w->show(); // beside the catalogue window, which hid it
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));

    int paints = 0, shown = 0;
    QStringList wrong;
    QObject::connect(w.get(), &frmMain::currentEntryShown, w.get(), [&] { ++shown; });
    // Whenever the path label paints, the list's current entry, the path and the panels are those of
    // the file whose row the add filled last.
    struct PaintProbe : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                onPaint();
            return false;
        }
    } probe;
    probe.onPaint = [&] {
        if (!base->ExitAjout())
            return;
        ++paints;
        const int i = ui->File1->currentIndex().row();
        const QString path = ui->lblNom->text();
        const PanelTexts expected = panelTextsFor(path);
        const QString taken = rs().value(rs().currentRow(), CatalogueFields::Nom_Fichier);
        if (path != w->fullPathAt(i) || path != taken || ui->txtTitre->text() != expected.titre ||
            ui->lblTaille2->text() != expected.taille2 || ui->genre->currentText() != expected.genreText)
            wrong << QStringLiteral("%1: %2 (%3)").arg(i).arg(path, taken);
    };
    // And whenever the catalogue's grid paints, it holds every row added so far and its current row
    // is the one the add filled last.
    int gridPaints = 0;
    QStringList wrongRows;
    PaintProbe gridProbe;
    gridProbe.onPaint = [&] {
        if (!base->ExitAjout())
            return;
        ++gridPaints;
        if (bui->DataGrid1->currentIndex().row() != rs().currentRow() ||
            bui->DataGrid1->model()->rowCount() != rs().RecordCount())
            wrongRows
                << QStringLiteral("%1/%2").arg(bui->DataGrid1->currentIndex().row()).arg(rs().currentRow());
    };
    ui->lblNom->installEventFilter(&probe);
    bui->DataGrid1->viewport()->installEventFilter(&gridProbe);
    addAll();
    ui->lblNom->removeEventFilter(&probe);
    bui->DataGrid1->viewport()->removeEventFilter(&gridProbe);
    EXPECT_GT(gridPaints, 0) << "the grid never painted during the add";
    EXPECT_TRUE(wrongRows.isEmpty()) << wrongRows.join(", ").toStdString();
    EXPECT_EQ(bui->DataGrid1->currentIndex().row(), entries - 1) << "the last row added";

    EXPECT_EQ(rs().RecordCount(), entries);
    EXPECT_GT(paints, 1) << "the main window never painted during the add";
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(", ").toStdString();
    EXPECT_LT(shown, entries / 2)
        << "the panels are filled when the window can show them, not for every file";
    EXPECT_EQ(w->currentIndex(), entries - 1);
    EXPECT_EQ(ui->File1->currentIndex().row(), entries - 1);
    EXPECT_EQ(ui->lblNom->text(), music() + "b.mp3");
    EXPECT_EQ(ui->lblTaille2->text(), panelTextsFor(music() + "b.mp3").taille2);
    EXPECT_TRUE(ui->File1->viewport()->rect().intersects(ui->File1->visualRect(ui->File1->currentIndex())))
        << "the list shows the last entry";
    EXPECT_TRUE(ui->File1->hasAutoScroll());
}

} // namespace
