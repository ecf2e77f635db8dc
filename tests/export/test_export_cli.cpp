// trakola-cli export run as users run it: both exports, the order option, usage errors, failures.
#include "CliRun.h"
#include "ExportFixture.h"
#include "FileBytes.h"
#include "HostileDestinations.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace
{

// Runs the export command as a separate call per case and judges it by exit code, by the text on
// its two output streams and by what is left in the folder. Each test first puts rows in the
// fixture's catalogue, then calls exportWith, which sets the subcommand and the catalogue path
// before the options under test. Exit codes follow one scheme throughout: 0 for success, 1 for an
// export that failed, 2 for a command line that makes no sense. Tests of refusals also compare the
// folder's entries or the files' bytes, so a message alone does not pass.
class ExportCliTest : public ExportTest
{
protected:
    CliRun exportWith(QStringList args)
    {
        return runCli(QStringList{QStringLiteral("export"), QStringLiteral("--catalogue"), path} + args);
    }
};

} // namespace

TEST_F(ExportCliTest, CopyWritesAWholeCatalogue)
{
    addRows({numberedRow(0), numberedRow(1)});
    const QString target = dir.filePath(QStringLiteral("sauvegarde.mdb"));
    const CliRun r = exportWith({QStringLiteral("--copy"), target});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    // The success sentence goes to the error stream and standard output stays empty, so a script
    // that reads the output gets nothing to strip. The comparison is exact, final newline
    // included.
    EXPECT_EQ(r.err, "Fichier exporté avec succès\n");
    EXPECT_TRUE(r.out.isEmpty());
    // Opening the copy as a catalogue and counting its rows shows more than the file's existence:
    // a truncated file would fail here.
    CatalogueStore copy;
    ASSERT_TRUE(copy.open(target)) << qPrintable(copy.errorText());
    EXPECT_EQ(copy.rowCount(), 2);
}

TEST_F(ExportCliTest, SpreadsheetFollowsTheRequestedOrder)
{
    // Inserted in the order zoulou, Écho, alpha, so neither insertion order nor plain character
    // order gives the expected result: by code point É (U+00C9) comes after z (U+007A), yet Écho
    // must land between alpha and zoulou.
    for (const QString &t : {QStringLiteral("zoulou"), QStringLiteral("Écho"), QStringLiteral("alpha")})
        addRows({userValues({t, QStringLiteral("artiste ") + t})});
    const QString target = dir.filePath(QStringLiteral("liste.xlsx"));
    const CliRun r =
        exportWith({QStringLiteral("--xlsx"), target, QStringLiteral("--sort"), QStringLiteral("Titre")});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.err, "Exportation de la liste vers Excel términée\n");
    // The fixture's own record set takes the order asked of the command before the sheet is
    // compared with it; left unsorted, its rows would not line up with the sheet's.
    ASSERT_TRUE(rs.Sort(QStringLiteral("Titre")));
    const XlsxReader sheet(target);
    expectSheetMatchesRecords(sheet);
    // Row 0 of the reader is the first record. Column 0 holds the title and column 1 the artist,
    // so the last check also shows that a row's values move together when sorted.
    EXPECT_EQ(sheet.cell(0, 0), QStringLiteral("alpha"));
    EXPECT_EQ(sheet.cell(1, 0), QStringLiteral("Écho"));
    EXPECT_EQ(sheet.cell(2, 1), QStringLiteral("artiste zoulou"));
}

TEST_F(ExportCliTest, UsageErrorsEndWithTwoAndChangeNothing)
{
    const QString target = dir.filePath(QStringLiteral("x.xlsx"));
    // In order: no export chosen, both chosen at once, a sort order given with the copy, a sort
    // column that does not exist, a stray argument, and an option without its value.
    const QList<QStringList> cases = {
        {},
        {QStringLiteral("--xlsx"), target, QStringLiteral("--copy"), dir.filePath(QStringLiteral("x.mdb"))},
        {QStringLiteral("--copy"), dir.filePath(QStringLiteral("x.mdb")), QStringLiteral("--sort"),
         QStringLiteral("Titre")},
        {QStringLiteral("--xlsx"), target, QStringLiteral("--sort"), QStringLiteral("Inconnu")},
        {QStringLiteral("--xlsx"), target, QStringLiteral("de trop")},
        {QStringLiteral("--xlsx")},
    };
    for (const QStringList &args : cases) {
        SCOPED_TRACE(qPrintable(args.join(QLatin1Char(' '))));
        const CliRun r = exportWith(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_FALSE(r.err.isEmpty());
        // The catalogue must be the sole entry after every case, so the mistake has to be found
        // before a destination is created.
        EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("Trakola.mdb")});
    }
    // Help is not an error: it ends with 0, goes to standard output, and needs no catalogue.
    const CliRun help = runCli({QStringLiteral("export"), QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Utilisation : trakola-cli export"));
}

TEST_F(ExportCliTest, FailuresAreSaidAndEndWithOne)
{
    addRows({numberedRow(0)});
    // The parent folder does not exist and the export does not create it; the folder check at the
    // end of the test would show it.
    const CliRun copy = exportWith({QStringLiteral("--copy"), dir.filePath(QStringLiteral("absent/x.mdb"))});
    EXPECT_EQ(copy.exitCode, 1);
    EXPECT_TRUE(copy.err.startsWith("ERREUR N° 3 : ")) << copy.err.constData();

    const CliRun sheet =
        exportWith({QStringLiteral("--xlsx"), dir.filePath(QStringLiteral("absent/x.xlsx"))});
    EXPECT_EQ(sheet.exitCode, 1);
    EXPECT_TRUE(sheet.err.startsWith("L'exportation vers Excel a échoué : ")) << sheet.err.constData();

    // Calls runCli directly because exportWith would name the fixture's catalogue, which exists.
    const CliRun missing = runCli({QStringLiteral("export"), QStringLiteral("--catalogue"),
                                   dir.filePath(QStringLiteral("absent.mdb")), QStringLiteral("--copy"),
                                   dir.filePath(QStringLiteral("x.mdb"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("introuvable")) << missing.err.constData();
    EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("Trakola.mdb")});
}

// Neither export writes over the catalogue, under any name that leads to it, nor over anything that
// is not a regular file: each says why in French and ends with 1, and everything stays as it was.
TEST_F(ExportCliTest, NoExportWritesOverTheCatalogueOrANodeThatIsNotAFile)
{
    addRows({numberedRow(0)});
    store.close();
    const QByteArray catalogue = fileBytes(path);
    for (const HostileDestination &d : hostileDestinations(dir.path(), path)) {
        const QByteArray before = destinationSnapshot(d.path);
        const QStringList entries = folderEntries(dir.path());
        for (const char *option : {"--xlsx", "--copy"}) {
            SCOPED_TRACE(std::string(d.what) + " " + option);
            const CliRun r = exportWith({QString::fromLatin1(option), d.path});
            EXPECT_EQ(r.exitCode, 1) << r.err.constData();
            const QByteArray expected =
                QByteArray(option) == "--copy"
                    ? QByteArray(QFileInfo(d.path).isFile() ? "ERREUR N° 113 : " : "ERREUR N° 5 : ")
                    : QByteArray("L'exportation vers Excel a échoué : ");
            EXPECT_TRUE(r.err.startsWith(expected)) << r.err.constData();
            EXPECT_EQ(r.err.count('\n'), 1) << r.err.constData();
            EXPECT_EQ(destinationSnapshot(d.path), before);
            EXPECT_EQ(fileBytes(path), catalogue);
            EXPECT_EQ(folderEntries(dir.path()), entries) << "nothing left behind";
        }
    }
}

// An empty destination is said to be missing by both exports, not taken for a folder.
TEST_F(ExportCliTest, AnEmptyDestinationIsSaidToBeMissing)
{
    addRows({numberedRow(0)});
    for (const char *option : {"--xlsx", "--copy"}) {
        SCOPED_TRACE(option);
        // The empty string is still passed as the option's value, so this is a failed export
        // ending with 1, unlike a bare "--xlsx", which is a usage error ending with 2.
        const CliRun r = exportWith({QString::fromLatin1(option), QString()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains("aucun fichier de destination n'est donné")) << r.err.constData();
        EXPECT_FALSE(r.err.contains("« »")) << r.err.constData();
        EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("Trakola.mdb")});
    }
}

// A full disk: exit 1 with a French reason and nothing of the library's own English, the file that
// was there stays whole and no hidden file is left.
TEST_F(ExportCliTest, AFullDiskIsSaidInFrenchAndLeavesTheOldFileWhole)
{
    // Enough rows that neither export fits in the space left on the small disk.
    insertNumberedRows(3000);
    const QString disk = dir.filePath(QStringLiteral("disque"));
    ASSERT_TRUE(QDir().mkpath(disk));
    SmallDisk small(disk, QStringLiteral("256k"));
    // Where the disk cannot be mounted the test is skipped with the reason, not failed.
    if (!small.isMounted())
        GTEST_SKIP() << qPrintable(small.error());
    const QString target = disk + QStringLiteral("/liste.xlsx");
    // The old file is written before the disk is filled, while there is still room for it, and the
    // entries are listed after both, so they describe the disk just before the exports.
    ASSERT_TRUE(writeBytes(target, "ancienne liste"));
    ASSERT_TRUE(small.fill(16 * 1024));
    const QStringList entries = folderEntries(disk);
    for (const char *option : {"--xlsx", "--copy"}) {
        SCOPED_TRACE(option);
        const CliRun r = exportWith({QString::fromLatin1(option), target});
        EXPECT_EQ(r.exitCode, 1) << r.err.constData();
        EXPECT_TRUE(r.err.contains("est plein")) << r.err.constData();
        EXPECT_FALSE(r.err.contains("[ERROR")) << r.err.constData();
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.constData();
        EXPECT_EQ(fileBytes(target), QByteArray("ancienne liste"));
        EXPECT_EQ(folderEntries(disk), entries);
    }
}

// A file-size limit that the library's own file of the rows crosses while the packed workbook
// would fit under it: no broken workbook is reported as done, the file that was there stays.
TEST_F(ExportCliTest, ASheetLargerThanTheFileSizeLimitFailsAndKeepsTheOldFile)
{
    insertRows(1000, longCommentRow); // about 3 MB of sheet
    const QString target = dir.filePath(QStringLiteral("liste.xlsx"));
    ASSERT_TRUE(writeBytes(target, "ancienne liste"));
    const QStringList entries = folderEntries(dir.path());
    constexpr int limitBlocks = 1024; // of 512 bytes: 512 KiB
    CliSetup limited;
    limited.shellScript = QStringLiteral("ulimit -f %1 && exec \"$0\" \"$@\"").arg(limitBlocks);
    const QStringList args{QStringLiteral("--xlsx"), target};
    const CliRun r =
        runCli(QStringList{QStringLiteral("export"), QStringLiteral("--catalogue"), path} + args, limited);
    EXPECT_EQ(r.exitCode, 1) << r.err.constData();
    EXPECT_EQ(
        QString::fromUtf8(r.err),
        QStringLiteral("L'exportation vers Excel a échoué : « %1 » dépasse la taille de fichier permise.\n")
            .arg(target));
    EXPECT_EQ(fileBytes(target), QByteArray("ancienne liste"));
    EXPECT_EQ(folderEntries(dir.path()), entries) << "nothing left behind";

    // Without the limit the whole workbook is smaller than the limit was.
    const CliRun whole = exportWith(args);
    ASSERT_EQ(whole.exitCode, 0) << whole.err.constData();
    EXPECT_LT(QFileInfo(target).size(), limitBlocks * 512);
    expectSheetMatchesRecords(XlsxReader(target));
}

// A text longer than a cell holds is cut, and the command says which rows were, after its end line.
TEST_F(ExportCliTest, CutTextsAreSaidOnTheStandardError)
{
    addRows({numberedRow(0), userValues({QString::fromUtf8("🎵").repeated(40000)}), numberedRow(2)});
    const QString target = dir.filePath(QStringLiteral("liste.xlsx"));
    const CliRun r = exportWith({QStringLiteral("--xlsx"), target});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.err),
              QStringLiteral("Exportation de la liste vers Excel términée\n"
                             "Textes plus longs qu'une cellule, coupés à %1 caractères : ligne 2 (Titre).\n")
                  .arg(QLocale(QLocale::French).toString(32767)));
    const XlsxReader sheet(target);
    EXPECT_EQ(sheet.cell(1, 0).size(), 32766);
    EXPECT_EQ(sheet.cell(2, 0), QStringLiteral("r2 Titre"));
}

// A catalogue held open by another program in write-ahead-log mode: the copy holds the rows that
// program committed to its log too.
TEST_F(ExportCliTest, TheCopyOfALoggedCatalogueHoldsEveryCommittedRow)
{
    addRows({numberedRow(0)});
    store.close();
    SqlProbe writer(path);
    ASSERT_TRUE(
        writer.exec(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                                   "INSERT INTO ListeMP3 (Titre, Nom_Fichier) VALUES ('journal', 'j.mp3')")));
    const QString target = dir.filePath(QStringLiteral("sauvegarde.mdb"));
    const CliRun r = exportWith({QStringLiteral("--copy"), target});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.err, "Fichier exporté avec succès\n");
    EXPECT_EQ(SqlProbe(target).column(QStringLiteral("SELECT Titre FROM ListeMP3 ORDER BY Compteur")),
              (QStringList{QStringLiteral("r0 Titre"), QStringLiteral("journal")}));
}

// An empty catalogue gives a workbook with its one sheet and no row.
TEST_F(ExportCliTest, AnEmptyCatalogueGivesAnEmptySheet)
{
    const QString target = dir.filePath(QStringLiteral("vide.xlsx"));
    const CliRun r = exportWith({QStringLiteral("--xlsx"), target});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.err, "Exportation de la liste vers Excel términée\n");
    const XlsxReader sheet(target);
    ASSERT_TRUE(sheet.isValid()) << qPrintable(sheet.error());
    EXPECT_EQ(sheet.sheetNames(), QStringList{QStringLiteral("Feuil1")});
    EXPECT_EQ(sheet.lastRow(), -1);
}
