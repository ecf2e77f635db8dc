// "Mettre à jour les fichiers déjà présents" in "Options d'ajout": unchecked at every opening;
// checked, the add brings the rows of changed files up to date in place, leaves unchanged files
// unread (inotify) and adds new files.
#include "CatalogueWindowFixture.h"
#include "FileReads.h"
#include "SqlProbe.h"

#include <QCheckBox>
#include <QLineEdit>

namespace
{

class AddUpdateWindow : public CatalogueWindowFixture
{
protected:
    QStringList rows()
    {
        QStringList texts;
        for (int r = 0; r < rs().RecordCount(); ++r)
            texts.append(QStringLiteral("%1|%2|%3")
                             .arg(rs().value(r, 0), rs().value(r, CatalogueFields::Titre),
                                  rs().value(r, CatalogueFields::Nom_Archive)));
        return texts;
    }
    void retitle(const QString &name, const QByteArray &title, qint64 size = 20000)
    {
        Id3v1Fields tag;
        tag.title = title;
        makeFile(name, Mp3Builder(size).header(0, Mpeg1Layer3).id3v1(tag));
    }
    // The add with the update choice ticked and the archive name given.
    void addUpdating(const QString &archive)
    {
        addAll([archive](QDialog *d) {
            auto *box = d->findChild<QCheckBox *>("chkMiseAJour");
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->isChecked()) << "unchecked at every opening";
            EXPECT_EQ(box->text(), QString::fromUtf8("Mettre à jour les fichiers déjà présents"));
            EXPECT_LE(box->sizeHint().width(), box->width())
                << "the caption shows whole: " << box->sizeHint().width();
            EXPECT_LE(box->geometry().bottom(), d->findChild<QWidget *>("btnOk")->geometry().top());
            QTest::mouseClick(box, Qt::LeftButton);
            d->findChild<QLineEdit *>("txtNomArchive")->setText(archive);
        });
    }
};

} // namespace

TEST_F(AddUpdateWindow, ChangedFilesUpdateTheirRowsInPlaceAndUnchangedOnesAreNotRead)
{
    const QStringList names = listFiles(3);
    ASSERT_NE(openBase(), nullptr);
    addAll([](QDialog *d) { d->findChild<QLineEdit *>("txtNomArchive")->setText(QStringLiteral("CD1")); });
    ASSERT_EQ(rows(), (QStringList{"1|Titre 0|CD1", "2|Titre 1|CD1", "3|Titre 2|CD1"}));
    EXPECT_FALSE(context->addOptions().MiseAJour);

    // The first update knows no state yet: it reads every file once, and keeps each one's state.
    addUpdating(QStringLiteral("CD2"));
    EXPECT_EQ(rows(), (QStringList{"1|Titre 0|CD1", "2|Titre 1|CD1", "3|Titre 2|CD1"}));
    EXPECT_EQ(SqlProbe(dir.filePath(QStringLiteral("Trakola.mdb")))
                  .column(QStringLiteral("SELECT COUNT(*) FROM ListeMP3Etat")),
              QStringList{"3"});

    retitle(names[1], "Titre chang\xE9"); // Windows-1252, as ID3v1 holds it
    retitle(QStringLiteral("nouveau.mp3"), "Nouveau");
    w->addFiles({QStringLiteral("nouveau.mp3")}, music());
    QString folder = music();
    folder.chop(1);
    const QMap<QString, int> reads = readsDuring(folder, [&] { addUpdating(QStringLiteral("CD2")); });
    EXPECT_EQ(rows(), (QStringList{"1|Titre 0|CD1", "2|Titre changé|CD1", "3|Titre 2|CD1", "4|Nouveau|CD2"}));
    EXPECT_FALSE(reads.contains(names[0])) << qPrintable(QStringList(reads.keys()).join(QLatin1Char(',')));
    EXPECT_FALSE(reads.contains(names[2]));
    EXPECT_TRUE(reads.contains(names[1]));
    EXPECT_EQ(bui->lblCompteur->text(), QString::fromUtf8("4 MP3 dans la base de données"));

    // The next opening is a plain add again: every file gets a row.
    addAll();
    EXPECT_EQ(rs().RecordCount(), 8);
    EXPECT_FALSE(context->addOptions().MiseAJour);
}
