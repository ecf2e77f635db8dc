// "&Ajouter tout" in each reading of the main window, on encoder-made files: the complete reading
// stores the true duration and the ID3v2 texts whole, as trakola-cli add --exact does (the same
// CatalogueAdder); the default reading stores what it stored before.
#include "CatalogueAdder.h"
#include "CatalogueBatchSink.h"
#include "CatalogueWindowFixture.h"
#include "EncodedFiles.h"

#include <QAction>
#include <QTemporaryDir>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

namespace
{

using EncodedFiles::Kind;

const QString kLongTitle = QStringLiteral("Un titre bien plus long que les trente caractères d'un tag ID3v1");

class AddInEachReading : public CatalogueWindowFixture
{
protected:
    // Two files: one whose audio lies after a 200 KB cover, with a long ID3v2 title; one VBR file
    // without a Xing frame.
    QStringList listEncoded()
    {
        QString error;
        EXPECT_FALSE(EncodedFiles::folder(&error).isEmpty()) << qPrintable(error);
        QDir().mkpath(music());
        const QString covered = EncodedFiles::copy(Kind::Id3v24Picture, music());
        EXPECT_FALSE(EncodedFiles::copy(Kind::VbrWithoutXing, music()).isEmpty());
        TagLib::MPEG::File file(QFile::encodeName(covered).constData());
        file.ID3v2Tag()->setTitle(TagLib::String(kLongTitle.toUtf8().constData(), TagLib::String::UTF8));
        EXPECT_TRUE(file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4));
        const QStringList names = {EncodedFiles::fileName(Kind::Id3v24Picture),
                                   EncodedFiles::fileName(Kind::VbrWithoutXing)};
        w->addFiles(names, music());
        return names;
    }

    QString stored(int row, int position) { return rs().value(row, position); }

    // The rows the command line's add stores for the same files (in the reading asked for) are the
    // window's, but for the archive name.
    void expectTheCommandLineStoresTheSameRows(const QStringList &names, bool complete)
    {
        QTemporaryDir other;
        CatalogueStore store;
        ASSERT_TRUE(store.open(copyEmptyCatalogue(other)));
        {
            CatalogueBatchSink sink(store);
            CatalogueAdder adder(sink, context->addOptions());
            adder.setCompleteReading(complete);
            ASSERT_EQ(adder.addAll({music(), music()}, names), CatalogueAdder::Outcome::Done);
        }
        std::vector<PackedRecord> fromCli;
        ASSERT_TRUE(store.selectRecords(RecordFilter::everyRow(), fromCli));
        ASSERT_EQ(fromCli.size(), 2u);
        using namespace CatalogueFields;
        for (int r = 0; r < 2; ++r)
            for (int p = 1; p < Count; ++p)
                if (p != Nom_Archive) {
                    EXPECT_EQ(rs().recordAt(r).field(p), fromCli[size_t(r)].field(p))
                        << name(p).toStdString();
                }
    }
};

} // namespace

TEST_F(AddInEachReading, TheCompleteReadingStoresTheTrueDurationAndTheWholeTexts)
{
    const QStringList names = listEncoded();
    ui->mnuLectureComplete->trigger();
    ASSERT_TRUE(w->completeReading());
    ASSERT_NE(openBase(), nullptr);
    addAll();
    ASSERT_EQ(rs().RecordCount(), 2);
    using namespace CatalogueFields;
    EXPECT_EQ(stored(0, Titre), kLongTitle);
    EXPECT_EQ(stored(0, Artiste), "Artiste v2");
    EXPECT_EQ(stored(0, Annee), "2021");
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(stored(r, Duree), "0:10") << r;
        EXPECT_EQ(stored(r, Type), "MPEG 3.0 layer 1") << r;
        EXPECT_EQ(stored(r, Mode), "44100Hz Joint Stereo") << r;
    }
    EXPECT_TRUE(stored(1, Debit).endsWith(" frames"));

    // The command line's add --exact stores the same rows.
    ASSERT_NO_FATAL_FAILURE(expectTheCommandLineStoresTheSameRows(names, true));
}

TEST_F(AddInEachReading, TheDefaultReadingStoresWhatItStoredBefore)
{
    const QStringList names = listEncoded();
    ASSERT_FALSE(w->completeReading());
    ASSERT_NE(openBase(), nullptr);
    addAll();
    ASSERT_EQ(rs().RecordCount(), 2);
    // The first 4096 bytes of the covered file hold its tag only; the VBR file is estimated from
    // its first frame.
    using namespace CatalogueFields;
    EXPECT_EQ(stored(0, Titre), "");
    EXPECT_NE(stored(0, Duree), "0:10");
    EXPECT_NE(stored(1, Duree), "0:10");
    // The rows of the command line's add without --exact.
    ASSERT_NO_FATAL_FAILURE(expectTheCommandLineStoresTheSameRows(names, false));
}
