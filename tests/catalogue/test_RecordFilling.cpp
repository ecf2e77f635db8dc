// Filling one record from the texts the main window shows for a file, and the stored name.
#include "AddOptions.h"
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "Mp3Builder.h"
#include "PanelTexts.h"
#include "RecordFilling.h"
#include "RecordSet.h"
#include "TempCatalogue.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// CheminComplet chooses between path and name, then a false AvecExtension cuts the last four
// characters without looking for a dot. "Chanson.flac" has 12 characters and keeps 8, dot
// included.
TEST(StoredName, FollowsTheAddOptions)
{
    struct Case {
        bool full, extension;
        const char *path, *name, *expected;
    };
    const Case cases[] = {
        {true, true, "/Musique/Titre.mp3", "Titre.mp3", "/Musique/Titre.mp3"},
        {true, false, "/Musique/Titre.mp3", "Titre.mp3", "/Musique/Titre"},
        {false, true, "/Musique/Titre.mp3", "Titre.mp3", "Titre.mp3"},
        {false, false, "/Musique/Titre.mp3", "Titre.mp3", "Titre"},
        {false, false, "/x/abc", "abc", "abc"},                        // shorter than four characters: whole
        {false, false, "/x/abcd", "abcd", ""},                         // exactly four: all removed
        {false, false, "/x/Chanson.flac", "Chanson.flac", "Chanson."}, // whatever the four are
    };
    for (const Case &c : cases) {
        AddOptions o;
        o.CheminComplet = c.full;
        o.AvecExtension = c.extension;
        EXPECT_EQ(storedName(QString::fromUtf8(c.path), QString::fromUtf8(c.name), o),
                  QString::fromUtf8(c.expected))
            << c.path << " " << c.full << c.extension;
    }
    const AddOptions defaults;
    EXPECT_TRUE(defaults.CheminComplet && defaults.AvecExtension && !defaults.AjoutAnnule);
}

// Runs a file through the whole chain: panel texts, pending record, stored row, and a fresh
// reading of that row.
class RecordFillingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.open(copyEmptyCatalogue(dir)));
        ASSERT_TRUE(rs.open(&store));
    }
    // Adds the file as the add command does and returns the stored row (reread from the file).
    PackedRecord::Values add(const QString &file, const QString &archive = QStringLiteral("CD 1"))
    {
        // The locale is fixed so that sizes read "1,5 Mo" with a comma on any machine.
        const PanelTexts texts = panelTextsFor(file, QLocale(QLocale::French, QLocale::France));
        // This leaves the new row pending; Update() below writes it to the store.
        fillRecord(rs, texts, file, archive);
        EXPECT_TRUE(rs.Update()) << qPrintable(rs.lastError());
        // A second record set loads from the store, so the values checked are the stored ones and
        // not those rs still holds in memory. The row just added is the last one.
        RecordSet reread;
        EXPECT_TRUE(reread.open(&store));
        reread.MoveLast();
        PackedRecord::Values v;
        for (int i = 0; i < CatalogueFields::Count; ++i)
            v[size_t(i)] = reread.Field(i);
        return v;
    }

    // Members are destroyed in reverse order: the record set goes before the store it works on,
    // and the store before the folder that holds its file.
    QTemporaryDir dir;
    CatalogueStore store;
    RecordSet rs;
};

TEST_F(RecordFillingTest, TaggedFileGivesThePanelTexts)
{
    using namespace CatalogueFields;
    Id3v1Fields tag;
    tag.title = "Le Titre";
    tag.artist = "L'Artiste";
    tag.album = "Album";
    tag.year = "1999";
    tag.comment = "Commentaire";
    tag.genre = 17; // Rock
    const QString file = dir.filePath(QStringLiteral("tagged.mp3"));
    // 1572864 bytes are 1.5 times 1048576, hence "1,5 Mo" below. The four header bytes supply the
    // texts from Type to Emphasis, and the tag supplies those from Titre to Commentaire.
    ASSERT_TRUE(Mp3Builder(1572864).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).id3v1(tag).writeTo(file));

    const PackedRecord::Values v = add(file);
    EXPECT_GT(v[Compteur].toLongLong(), 0);
    EXPECT_EQ(v[Titre], QStringLiteral("Le Titre"));
    EXPECT_EQ(v[Artiste], QStringLiteral("L'Artiste"));
    EXPECT_EQ(v[Album], QStringLiteral("Album"));
    EXPECT_EQ(v[Annee], QStringLiteral("1999"));
    EXPECT_EQ(v[Genre], QStringLiteral("Rock"));
    EXPECT_EQ(v[Commentaire], QStringLiteral("Commentaire"));
    EXPECT_EQ(v[Nom_Fichier], file);
    EXPECT_EQ(v[Nom_Archive], QStringLiteral("CD 1"));
    EXPECT_EQ(v[Taille], QStringLiteral("1,5 Mo"));
    EXPECT_EQ(v[Type], QStringLiteral("MPEG 3.0 layer 1"));
    EXPECT_TRUE(v[Debit].startsWith(QStringLiteral("128kbit, "))) << qPrintable(v[Debit]);
    EXPECT_TRUE(v[Debit].endsWith(QStringLiteral(" frames")));
    EXPECT_EQ(v[Mode], QStringLiteral("44100Hz Joint Stereo"));
    EXPECT_EQ(v[CRC], QStringLiteral("Faux"));
    EXPECT_EQ(v[Copyright], QStringLiteral("Faux"));
    EXPECT_EQ(v[Original], QStringLiteral("Vrai"));
    EXPECT_EQ(v[Emphasis], QStringLiteral("None"));
    // Filling a record leaves Frames and Taux NULL, which differs from the empty text stored for a
    // panel with nothing to show.
    EXPECT_TRUE(v[Frames].isNull());
    EXPECT_TRUE(v[Taux].isNull());
    // Exactly the texts of the panels, field by field.
    const PanelTexts t = panelTextsFor(file, QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(v[Duree], t.duree2);
    EXPECT_EQ(v[Debit], t.bitFrame);
}

TEST_F(RecordFillingTest, TaglessFileHasEmptyTagTextsAndGenreOther)
{
    using namespace CatalogueFields;
    const QString file = dir.filePath(QStringLiteral("sans tag.mp3"));
    ASSERT_TRUE(Mp3Builder(1048576).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).writeTo(file));
    // The archive name is empty but not null, and must come back that way.
    const PackedRecord::Values v = add(file, QStringLiteral(""));
    for (int p : {int(Titre), int(Artiste), int(Album), int(Annee), int(Commentaire), int(Nom_Archive)}) {
        // Both checks are needed, because isEmpty() is true for a null QString as well.
        EXPECT_FALSE(v[size_t(p)].isNull()) << p;
        EXPECT_TRUE(v[size_t(p)].isEmpty()) << p;
    }
    // Without a tag the genre is still not empty: it reads "Other", unlike the other tag texts.
    EXPECT_EQ(v[Genre], QStringLiteral("Other"));
    EXPECT_EQ(v[Taille], QStringLiteral("1 Mo"));
    EXPECT_EQ(v[Type], QStringLiteral("MPEG 3.0 layer 1"));
}

TEST_F(RecordFillingTest, EmptyFileGivesOnlyItsSize)
{
    using namespace CatalogueFields;
    const QString file = dir.filePath(QStringLiteral("vide.mp3"));
    // With no bytes at all there is neither header nor tag, so the header texts become empty too,
    // not NULL.
    ASSERT_TRUE(Mp3Builder(0).writeTo(file));
    const PackedRecord::Values v = add(file);
    EXPECT_EQ(v[Taille], QStringLiteral("0 Mo"));
    EXPECT_EQ(v[Genre], QStringLiteral("Other"));
    EXPECT_EQ(v[Nom_Fichier], file);
    for (int p : {int(Titre), int(Artiste), int(Album), int(Annee), int(Commentaire), int(Duree), int(Type),
                  int(Debit), int(Mode), int(CRC), int(Copyright), int(Original), int(Emphasis)}) {
        EXPECT_FALSE(v[size_t(p)].isNull()) << p;
        EXPECT_TRUE(v[size_t(p)].isEmpty()) << p << " " << qPrintable(v[size_t(p)]);
    }
    EXPECT_TRUE(v[Frames].isNull());
    EXPECT_TRUE(v[Taux].isNull());
}

// A record set holds one pending row at a time, so starting the next one writes the one before it.
// A caller that adds several files must still call Update() after the last.
TEST_F(RecordFillingTest, EachFillStoresThePreviousPendingRow)
{
    const QString file = dir.filePath(QStringLiteral("a.mp3"));
    ASSERT_TRUE(Mp3Builder(4096).writeTo(file));
    const PanelTexts texts = panelTextsFor(file);
    fillRecord(rs, texts, QStringLiteral("un"), QString());
    fillRecord(rs, texts, QStringLiteral("deux"), QString());
    // The count includes the pending row "deux", while the store holds just "un", as the second
    // record set shows.
    EXPECT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.editMode(), RecordSet::EditMode::Adding);
    RecordSet reread;
    ASSERT_TRUE(reread.open(&store));
    EXPECT_EQ(reread.RecordCount(), 1);
    rs.Update();
    // Opened again to load the rows afresh, now that Update() has stored the pending one.
    ASSERT_TRUE(reread.open(&store));
    EXPECT_EQ(reread.RecordCount(), 2);
    reread.MoveLast();
    EXPECT_EQ(reread.Field(QStringLiteral("Nom_Fichier")), QStringLiteral("deux"));
}
