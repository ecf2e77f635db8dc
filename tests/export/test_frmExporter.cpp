// The export window driven as a user drives it (offscreen), over a record set of its own; message
// boxes, the save dialog and the desktop are answered by the test.
#include "Desktop.h"
#include "ExportFixture.h"
#include "FileBytes.h"
#include "HostileDestinations.h"
#include "MessageRecorder.h"
#include "SmallDisk.h"
#include "SpreadsheetExport.h"
#include "frmExporter.h"
#include "frmExporterForm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace
{

// QIcon has no comparison of its own, so icons are drawn at one size and turned into QImage, whose
// equality compares the pixels. Both sides of a comparison must come through here to have the same
// size.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(28, 28).toImage();
}

// Each test has a documents folder, a desktop and message boxes of its own. SetUp points the
// desktop's configuration into the temporary folder and takes over the opening of files, the tests
// drive real widgets through openWindow() and clickExport(), and TearDown gives the environment
// back. Members go in reverse order of declaration, before the inherited ones, so the window is
// destroyed before the recorder and before the record set it was built on.
class ExporterWindowTest : public ExportTest
{
protected:
    void SetUp() override
    {
        ExportTest::SetUp();
        // The user's documents folder, named by the desktop's user-dirs file.
        documents = dir.filePath(QStringLiteral("Mes documents"));
        ASSERT_TRUE(QDir().mkpath(documents));
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("config"))));
        // On Linux, QStandardPaths looks for the documents folder in user-dirs.dirs under
        // XDG_CONFIG_HOME, so this file decides the default path the window offers.
        QFile dirs(dir.filePath(QStringLiteral("config/user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n");
        // Closing flushes the line to disk; without it a reader could still find the file empty.
        dirs.close();
        // qgetenv gives a null array when the variable is not set, and TearDown relies on that to
        // choose between unsetting it and putting a value back.
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(QStringLiteral("config"))));
        // The handler reads desktopOpens at each call, so a test can set it to false after SetUp
        // and still be obeyed. The URL is recorded in both cases.
        Desktop::setHandler([this](const QUrl &url) {
            opened << url;
            return desktopOpens;
        });
    }
    void TearDown() override
    {
        // The handler holds this fixture's address, so it has to go before the fixture does.
        Desktop::setHandler({});
        if (savedConfig.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", savedConfig);
        // The spreadsheets are written to the system's temporary folder, outside the test's own,
        // so they are removed one by one from the recorded URLs.
        for (const QUrl &url : opened)
            QFile::remove(url.toLocalFile());
    }

    // Opens the window as the catalogue window does (modal), shown.
    void openWindow()
    {
        // A test may call this several times: the assignment destroys the window before it, and ui
        // has to be taken again from the new one because the old pointer dies with its window.
        window = std::make_unique<frmExporter>(rs, path);
        ui = window->form();
        window->setModal(true);
        // show() returns at once where exec() would block, which leaves the test free to click in
        // the modal window.
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The export runs inside the click, so its boxes, files and window state can be checked as
    // soon as this returns.
    void clickExport() { QTest::mouseClick(ui->btnExporter, Qt::LeftButton); }

    QString documents;
    QByteArray savedConfig;
    QList<QUrl> opened;
    // What the desktop answers when asked to open a file; false plays a machine where nothing
    // opens it.
    bool desktopOpens = true;
    MessageRecorder recorder;
    std::unique_ptr<frmExporter> window;
    // Borrowed from the window and valid only as long as that window lives; null until
    // openWindow() runs.
    Ui::frmExporter *ui = nullptr;
};

} // namespace

TEST_F(ExporterWindowTest, OpensOnTheCopyWithTheDefaultPathAndSwitchesToTheSpreadsheet)
{
    // The export button is disabled on an empty catalogue, so a row has to be there before the
    // window opens.
    addRows({numberedRow(0)});
    openWindow();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Exporter la base de données"));
    // The mask covers both flags, so either button being present fails the check. With the equal
    // minimum and maximum sizes below, the window cannot be resized at all.
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(ui->optAccess->isChecked());
    EXPECT_EQ(ui->optAccess->text(), QStringLiteral("Exporter vers Access"));
    EXPECT_EQ(ui->optExcel->text(), QStringLiteral("Exporter vers Excel"));
    EXPECT_EQ(ui->txtChemin->text(), documents + QStringLiteral("/Liste des MP3.mdb"));
    EXPECT_EQ(ui->btnParcourir->text(), QStringLiteral("Parcourir..."));
    EXPECT_EQ(ui->btnParcourir->toolTip(),
              QStringLiteral("Sélectionnez un nom de fichier et un emplacement"));
    EXPECT_EQ(ui->btnExporter->toolTip(),
              QStringLiteral("Exporte la liste des MP3 suivant les options choisis"));
    EXPECT_EQ(ui->btnAnnuler->toolTip(), QStringLiteral("Ferme cette fenêtre"));
    EXPECT_TRUE(ui->btnExporter->isDefault());
    EXPECT_TRUE(ui->btnExporter->isEnabled());
    EXPECT_TRUE(ui->txtChemin->isVisible());
    EXPECT_TRUE(ui->btnParcourir->isVisible());
    EXPECT_FALSE(ui->lblExcel->isVisible());
    const QImage access = iconImage(QIcon(QStringLiteral(":/export/access.svg")));
    const QImage excel = iconImage(QIcon(QStringLiteral(":/export/excel.svg")));
    // These two checks give the icon comparisons their worth: images that failed to load, or two
    // identical ones, would let the wrong icon pass.
    ASSERT_FALSE(access.isNull());
    ASSERT_NE(access, excel);
    EXPECT_EQ(iconImage(ui->btnExporter->icon()), access);

    QTest::mouseClick(ui->optExcel, Qt::LeftButton);
    EXPECT_FALSE(ui->txtChemin->isVisible());
    EXPECT_FALSE(ui->btnParcourir->isVisible());
    EXPECT_TRUE(ui->lblExcel->isVisible());
    EXPECT_EQ(ui->lblExcel->text(),
              QStringLiteral(
                  "Attention : vous devez avoir Excel d'installé pour pouvoir effectuer cette opération.\n"
                  "Un nouveau classeur sera ouvert et vous pourrez ensuite le modifier et l'enregistrer."));
    EXPECT_EQ(iconImage(ui->btnExporter->icon()), excel);

    // Going back must undo each change of the first switch, not just show the path box again.
    QTest::mouseClick(ui->optAccess, Qt::LeftButton);
    EXPECT_TRUE(ui->txtChemin->isVisible());
    EXPECT_TRUE(ui->btnParcourir->isVisible());
    EXPECT_FALSE(ui->lblExcel->isVisible());
    EXPECT_EQ(iconImage(ui->btnExporter->icon()), access);
}

TEST_F(ExporterWindowTest, AnEmptyCatalogueCannotBeExportedEitherWay)
{
    openWindow();
    EXPECT_FALSE(ui->btnExporter->isEnabled());
    QTest::mouseClick(ui->optExcel, Qt::LeftButton);
    EXPECT_FALSE(ui->btnExporter->isEnabled());
    // Return in a dialog clicks its default button, here the disabled export button. Nothing may
    // happen: the window stays, and no box or file appears.
    QTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(recorder.boxes.isEmpty());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExporterWindowTest, BrowseAsksForADatabaseNameAndKeepsTheBoxWhenCancelled)
{
    addRows({numberedRow(0)});
    openWindow();
    const QString chosen = dir.filePath(QStringLiteral("choisie.mdb"));
    // One answer is queued for one dialog. The second click below finds none left, which counts as
    // a cancelled dialog.
    recorder.dialogAnswerNext(chosen);
    QTest::mouseClick(ui->btnParcourir, Qt::LeftButton);
    ASSERT_EQ(recorder.dialogs.size(), 1);
    EXPECT_EQ(recorder.dialogs[0].kind, FileDialogs::Request::SaveFile);
    EXPECT_EQ(recorder.dialogs[0].title, QStringLiteral("Exporter la base Access vers..."));
    EXPECT_EQ(recorder.dialogs[0].filter, QStringLiteral("Base de données (*.mdb)"));
    // The dialog starts from the path already in the box, so the name offered there is the default
    // one.
    EXPECT_EQ(recorder.dialogs[0].startPath, documents + QStringLiteral("/Liste des MP3.mdb"));
    EXPECT_EQ(ui->txtChemin->text(), chosen);

    QTest::mouseClick(ui->btnParcourir, Qt::LeftButton); // cancelled
    EXPECT_EQ(recorder.dialogs.size(), 2);
    EXPECT_EQ(ui->txtChemin->text(), chosen);
}

TEST_F(ExporterWindowTest, CopyGoesToTheTrimmedPathThenSaysSoAndCloses)
{
    addRows({numberedRow(0), numberedRow(1)});
    openWindow();
    const QString target = dir.filePath(QStringLiteral("copie.mdb"));
    // Only the outer spaces are dropped: the copy is looked for below under the bare path.
    ui->txtChemin->setText(QStringLiteral("   ") + target + QStringLiteral("  "));
    QTest::keyClick(ui->txtChemin, Qt::Key_Return); // Enter: the default button
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Fichier exporté avec succès"));
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Information);
    EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Trakola"));
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    CatalogueStore copy;
    // Opening the copy as a catalogue and counting its rows proves more than the file's existence
    // would.
    ASSERT_TRUE(copy.open(target)) << qPrintable(copy.errorText());
    EXPECT_EQ(copy.rowCount(), 2);
}

TEST_F(ExporterWindowTest, AFailedCopyShowsItsCodeAndTheWindowCloses)
{
    addRows({numberedRow(0)});
    const struct {
        const char *what;
        QString destination;
        QString message;
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("absent/copie.mdb")), QStringLiteral("ERREUR N° 3")},
        {"the catalogue itself", path, QStringLiteral("ERREUR N° 113")},
    };
    // A failed copy closes the window, so each case opens a new one, and the boxes are cleared so
    // that the count of one holds for each case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        recorder.boxes.clear();
        openWindow();
        ui->txtChemin->setText(c.destination);
        clickExport();
        ASSERT_EQ(recorder.boxes.size(), 1);
        // The whole text is compared: the window shows the code alone, with no reason after it as
        // on the command line.
        EXPECT_EQ(recorder.boxes[0].text, c.message);
        EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Information);
        EXPECT_FALSE(window->isVisible());
    }
    EXPECT_EQ(rs.RecordCount(), 1);
    // Only the catalogue and the two entries made by SetUp may be there, so a partial copy left
    // behind would show up as an extra name.
    EXPECT_EQ(folderEntries(dir.path()),
              (QStringList{QStringLiteral("Mes documents"), QStringLiteral("Trakola.mdb"),
                           QStringLiteral("config")}));
}

// The copy never goes over the catalogue, under any name that leads to it, nor over a node that is
// not a regular file: the code says which, and everything stays as it was.
TEST_F(ExporterWindowTest, TheCopyNeverGoesOverTheCatalogueOrANodeThatIsNotAFile)
{
    addRows({numberedRow(0)});
    // The destinations get a folder of their own, apart from the documents and config folders of
    // the fixture.
    const QString traps = dir.filePath(QStringLiteral("pièges"));
    ASSERT_TRUE(QDir().mkpath(traps));
    const QByteArray catalogue = readBytes(path);
    for (const HostileDestination &d : hostileDestinations(traps, path)) {
        SCOPED_TRACE(d.what);
        const QByteArray there = destinationSnapshot(d.path);
        recorder.boxes.clear();
        openWindow();
        ui->txtChemin->setText(d.path);
        clickExport();
        ASSERT_EQ(recorder.boxes.size(), 1);
        // isFile() follows links, so a link that ends at the catalogue expects 113, while a
        // folder, for instance, expects 5.
        EXPECT_EQ(recorder.boxes[0].text, QFileInfo(d.path).isFile() ? QStringLiteral("ERREUR N° 113")
                                                                     : QStringLiteral("ERREUR N° 5"));
        EXPECT_EQ(destinationSnapshot(d.path), there);
        EXPECT_EQ(readBytes(path), catalogue);
    }
}

// Where the desktop names no documents folder that exists, the path box starts in the home folder
// (the copy there works at the first try, and "Parcourir..." opens there).
TEST_F(ExporterWindowTest, WithoutADocumentsFolderTheDefaultPathIsInTheHomeFolder)
{
    addRows({numberedRow(0)});
    const QByteArray savedHome = qgetenv("HOME");
    // The guard is set before HOME changes, so a failed ASSERT, which returns from the test early,
    // still restores it for the tests that follow.
    const auto restoreHome = qScopeGuard([&savedHome] { qputenv("HOME", savedHome); });
    const QString home = dir.filePath(QStringLiteral("maison"));
    ASSERT_TRUE(QDir().mkpath(home));
    qputenv("HOME", QFile::encodeName(home));
    // The configuration still names this folder, so the first case has a name that leads nowhere.
    ASSERT_TRUE(QDir(documents).removeRecursively());
    const struct {
        const char *what;
        QByteArray userDirs;
    } cases[] = {
        {"a documents folder that does not exist",
         "XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n"},
        {"no documents folder named", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeBytes(dir.filePath(QStringLiteral("config/user-dirs.dirs")), c.userDirs));
        // The default is worked out at each call, so rewriting the configuration file is enough to
        // change the case; no window is needed.
        EXPECT_EQ(frmExporter::defaultDestination(), home + QStringLiteral("/Liste des MP3.mdb"));
    }
    openWindow();
    EXPECT_EQ(ui->txtChemin->text(), home + QStringLiteral("/Liste des MP3.mdb"));
    clickExport();
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Fichier exporté avec succès"));
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/Liste des MP3.mdb")).isFile());
}

TEST_F(ExporterWindowTest, AnExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    addRows({numberedRow(0)});
    const QString target = dir.filePath(QStringLiteral("existante.mdb"));
    // These bytes are not a catalogue, so an untouched file and a replaced one cannot be confused.
    ASSERT_TRUE(writeBytes(target, "autre chose"));

    openWindow();
    ui->txtChemin->setText(target);
    recorder.answerNext(Messages::Answer::No);
    clickExport();
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text,
              QStringLiteral("Le fichier « %1 » existe déjà.\nVoulez-vous le remplacer ?").arg(target));
    EXPECT_EQ(recorder.boxes[0].buttons, Messages::Buttons::YesNo);
    EXPECT_EQ(readBytes(target), QByteArray("autre chose"));
    EXPECT_TRUE(window->isVisible()); // another name can be chosen

    recorder.answerNext(Messages::Answer::Yes);
    clickExport();
    // Boxes add up over both clicks: the question answered No, the question answered Yes, then the
    // success message, which makes three.
    ASSERT_EQ(recorder.boxes.size(), 3);
    EXPECT_EQ(recorder.boxes[2].text, QStringLiteral("Fichier exporté avec succès"));
    CatalogueStore copy;
    EXPECT_TRUE(copy.open(target)) << qPrintable(copy.errorText());
    EXPECT_FALSE(window->isVisible());

    // A name the save dialog gave (it asks about an existing file itself) is not asked about again.
    recorder.boxes.clear();
    openWindow();
    // The target exists since the copy above, so a question would be asked here if the name had
    // been typed. The single box counted below is the success message.
    recorder.dialogAnswerNext(target);
    QTest::mouseClick(ui->btnParcourir, Qt::LeftButton);
    clickExport();
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Fichier exporté avec succès"));
}

TEST_F(ExporterWindowTest, SpreadsheetIsWrittenOpenedOnTheDesktopAndTheEndIsSaid)
{
    addRows({numberedRow(0), userValues({QStringLiteral("Ça ira"), QString(), QStringLiteral("Été")}),
             numberedRow(2)});
    // Starting in the middle shows that the export does not depend on the current record: the
    // sheet still has to match the whole record set, which ends past its last record.
    rs.setCurrentRow(1);
    openWindow();
    QTest::mouseClick(ui->optExcel, Qt::LeftButton);
    clickExport();
    ASSERT_EQ(opened.size(), 1);
    const QString file = opened[0].toLocalFile();
    EXPECT_TRUE(file.startsWith(QDir::tempPath() + QLatin1Char('/')));
    EXPECT_TRUE(file.endsWith(QStringLiteral(".xlsx")));
    expectSheetMatchesRecords(XlsxReader(file));
    EXPECT_TRUE(rs.isEOF());
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Exportation de la liste vers Excel términée"));
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Information);
    EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Trakola"));

    // Two exports never share a file.
    openWindow();
    // The record set is still past its last record from the first export, and the second one must
    // work from there too.
    QTest::mouseClick(ui->optExcel, Qt::LeftButton);
    clickExport();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_NE(opened[1], opened[0]);
}

TEST_F(ExporterWindowTest, WhenNothingOpensTheSpreadsheetItsPathIsGiven)
{
    addRows({numberedRow(0)});
    desktopOpens = false;
    openWindow();
    QTest::mouseClick(ui->optExcel, Qt::LeftButton);
    clickExport();
    ASSERT_EQ(opened.size(), 1);
    const QString file = opened[0].toLocalFile();
    // The path comes first, in a box of its own, then the usual end message: the export itself
    // succeeded, and the file stays for the user to open by hand.
    ASSERT_EQ(recorder.boxes.size(), 2);
    EXPECT_TRUE(recorder.boxes[0].text.contains(file)) << qPrintable(recorder.boxes[0].text);
    EXPECT_EQ(recorder.boxes[1].text, QStringLiteral("Exportation de la liste vers Excel términée"));
    expectSheetMatchesRecords(XlsxReader(file));
}

TEST_F(ExporterWindowTest, TheProgramRunsEventsDuringTheSpreadsheetExportAndTheWindowWaitsForItsEnd)
{
    // Enough rows for the export to last while events are being run; with a handful it could end
    // before the timer fires.
    insertNumberedRows(3000);
    openWindow();
    QTest::mouseClick(ui->optExcel, Qt::LeftButton);
    int ticks = 0;
    bool controlsEnabled = false;
    bool closedDuringExport = false;
    QTimer timer;
    // A zero interval fires each time the event loop has nothing else to do, so the ticks show
    // whether the export lets events through.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Ticks before or after the export are left out, since the window may then rightly be
        // enabled or closed.
        if (!window->isExporting())
            return;
        ++ticks;
        // The flags only ever go from false to true, so one enabled control at a single tick is
        // still seen after the export.
        controlsEnabled = controlsEnabled || ui->btnAnnuler->isEnabled() || ui->Frame1->isEnabled();
        // Escape and the title bar's close wait for the end of the export.
        QTest::keyClick(window.get(), Qt::Key_Escape);
        window->close();
        closedDuringExport = closedDuringExport || !window->isVisible();
    });
    timer.start();
    clickExport();
    timer.stop();
    // Without a tick, the two checks that follow would pass having observed nothing.
    EXPECT_GT(ticks, 0);
    EXPECT_FALSE(controlsEnabled);
    EXPECT_FALSE(closedDuringExport);
    ASSERT_EQ(opened.size(), 1);
    expectSheetMatchesRecords(XlsxReader(opened[0].toLocalFile()));
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Exportation de la liste vers Excel términée"));
}

// A nearly full temporary folder: room for the library's own file of the rows and for the packed
// workbook, not for the copy of the rows the library makes while it packs. The window says why in
// its error box, and nothing is left there.
TEST_F(ExporterWindowTest, ASpreadsheetThatCannotBeWrittenWholeIsAnErrorAndLeavesNothing)
{
    insertRows(1000, longCommentRow); // about 3 MB of sheet, packed in under 200 KB
    const QString temp = dir.filePath(QStringLiteral("temporaire"));
    ASSERT_TRUE(QDir().mkpath(temp));
    SmallDisk small(temp, QStringLiteral("8m"));
    if (!small.isMounted())
        GTEST_SKIP() << qPrintable(small.error());
    // About 4 MB stay free of the 8: the 3 MB of rows and the packed 200 KB fit, but a second 3 MB
    // copy would bring the need to over 6 MB.
    ASSERT_TRUE(small.fill(4 * 1024 * 1024));
    // Listed after the disk is filled, so whatever the filling put there is not taken for
    // something the export left.
    const QStringList entries = folderEntries(temp);
    const QByteArray savedTmpDir = qgetenv("TMPDIR"), savedTmp = qgetenv("TMP");
    const auto restore = qScopeGuard([&] {
        for (const auto &[name, value] : {std::pair{"TMPDIR", savedTmpDir}, std::pair{"TMP", savedTmp}}) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    });
    qputenv("TMPDIR", QFile::encodeName(temp));
    qputenv("TMP", QFile::encodeName(temp));
    // If the change of folder had no effect, the export would go to the ordinary temporary folder
    // and succeed, so this is checked first.
    ASSERT_EQ(QDir::tempPath(), temp);

    openWindow();
    QTest::mouseClick(ui->optExcel, Qt::LeftButton);
    clickExport();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Critical);
    // The file's name differs at each export, so only the text around it is compared: the folder
    // before it and the reason after it.
    EXPECT_TRUE(recorder.boxes[0].text.startsWith(
        QStringLiteral("L'exportation vers Excel a échoué : le disque de « ") + temp + QLatin1Char('/')))
        << qPrintable(recorder.boxes[0].text);
    EXPECT_TRUE(recorder.boxes[0].text.endsWith(QStringLiteral(" » est plein.")))
        << qPrintable(recorder.boxes[0].text);
    EXPECT_EQ(folderEntries(temp), entries);
}

// The export's final message says which rows had a text cut to the cell's limit.
TEST_F(ExporterWindowTest, TheFinalMessageSaysWhichRowsWereCut)
{
    addRows({userValues({QStringLiteral("court"), QString(40000, QLatin1Char('x'))}), numberedRow(1)});
    openWindow();
    QTest::mouseClick(ui->optExcel, Qt::LeftButton);
    clickExport();
    ASSERT_EQ(opened.size(), 1);
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text,
              QStringLiteral(
                  "Exportation de la liste vers Excel términée\n\nTextes plus longs qu'une cellule, coupés "
                  "à %1 caractères : ligne 1 (Artiste).")
                  .arg(QLocale(QLocale::French).toString(32767)));
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Information);
    // The message counts rows from 1 and the reader from 0, so "ligne 1 (Artiste)" is cell(0, 1).
    // Each x is one UTF-16 unit, so the 40000 are cut at exactly 32767.
    EXPECT_EQ(XlsxReader(opened[0].toLocalFile()).cell(0, 1), QString(32767, QLatin1Char('x')));
}

// "Exporter vers Access" while another program holds the catalogue open in write-ahead-log mode,
// with a committed row in its log: the copy holds it.
TEST_F(ExporterWindowTest, TheCopyHoldsTheRowsAnotherProgramCommittedToItsLog)
{
    addRows({numberedRow(0), numberedRow(1)});
    // The writer stays open to the end of the test and automatic checkpoints are off, so its row
    // stays in the log and a copy of the main file alone would lack it.
    SqlProbe writer(path);
    ASSERT_TRUE(
        writer.exec(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                                   "INSERT INTO ListeMP3 (Titre, Nom_Fichier) VALUES ('journal', 'j.mp3')")));
    ASSERT_EQ(writer.column(QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("wal")});
    openWindow();
    const QString target = dir.filePath(QStringLiteral("copie.mdb"));
    ui->txtChemin->setText(target);
    clickExport();
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text, QStringLiteral("Fichier exporté avec succès"));
    EXPECT_EQ(
        SqlProbe(target).column(QStringLiteral("SELECT Titre FROM ListeMP3 ORDER BY Compteur")),
        (QStringList{QStringLiteral("r0 Titre"), QStringLiteral("r1 Titre"), QStringLiteral("journal")}));
}
