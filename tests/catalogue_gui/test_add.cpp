/*
 * Drives the catalogue window's add from the button to the stored rows, then compares what the
 * window shows with what the record set and the file hold. A test lists files in the main window,
 * opens the catalogue window and starts the add, answering the options dialog through a callback.
 * The window's counter signal is the way into a run: a slot on it samples the window's state or
 * posts a stop while files are being taken. The window has to be open before a slot can be
 * connected or a button pressed. The later tests bring in a second connection to the file, or the
 * command line's adder, as an independent witness.
 */
#include "CatalogueAdder.h"
#include "CatalogueBatchSink.h"
#include "CatalogueWindowFixture.h"
#include "CatalogueWindowRules.h"
#include "SqlProbe.h"
#include "frmAssist.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>

namespace
{

using CatalogueWindowRules::counterText;
using CatalogueWindowRules::progressText;

class AddSearchResult : public CatalogueWindowFixture
{
protected:
    // Reads one field of every row in record set order, so comparing the list with an expected one
    // checks the order of the rows as well as their texts.
    QStringList column(int position)
    {
        QStringList texts;
        for (int r = 0; r < rs().RecordCount(); ++r)
            texts.append(rs().value(r, position));
        return texts;
    }
};

TEST_F(AddSearchResult, EmptyListShowsOnlyTheMessage)
{
    // An assertion that ends the test, because the lines below use the window's form straight
    // away.
    ASSERT_NE(openBase(), nullptr);
    QTest::mouseClick(bui->btnAjoutTout, Qt::LeftButton);
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text, "Aucun fichier à ajouter, fermez la base de donnée\r\n"
                                      "puis cliquez sur [Rechercher] pour ajouter des MP3");
    EXPECT_EQ(recorder.boxes[0].title, "Trakola - Erreur sur l'ajout");
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Critical);
    // The add stops at the message: no options dialog is left waiting for an answer.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(rs().RecordCount(), 0);
}

TEST_F(AddSearchResult, OneFileAddsOneRowWithoutProgressOrAssistant)
{
    const QStringList names = listFiles(1);
    ASSERT_NE(openBase(), nullptr);
    QString shownDate;
    QStringList counters;
    // The slot keeps every text in order, so the check below also proves that no progress text
    // came before the final count.
    QObject::connect(base, &frmBase::counterTextChanged, base, [&](const QString &t) { counters.append(t); });
    // The callback runs while the options dialog is open, and so reads the archive name the dialog
    // proposes before anything is typed.
    addAll([&](QDialog *d) { shownDate = d->findChild<QLineEdit *>("txtNomArchive")->text(); });
    EXPECT_EQ(shownDate, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
    ASSERT_EQ(rs().RecordCount(), 1);
    EXPECT_EQ(rs().value(0, CatalogueFields::Nom_Fichier), music() + names[0]);
    EXPECT_EQ(rs().value(0, CatalogueFields::Nom_Archive), shownDate);
    EXPECT_EQ(rs().value(0, CatalogueFields::Titre), "Titre 0");
    EXPECT_EQ(rs().value(0, CatalogueFields::Annee), "2000");
    EXPECT_EQ(rs().value(0, CatalogueFields::Genre), "Blues");
    EXPECT_EQ(counters, QStringList{counterText(1)});
    EXPECT_EQ(bui->ProgressBar1->value(), 0);
    EXPECT_EQ(bui->btnFermer->text(), "Fermer");
    EXPECT_EQ(context->existingAssistant(), nullptr);
    EXPECT_TRUE(buttonsEnabled(true));
}

TEST_F(AddSearchResult, AnId3v11CommentIsStoredWithTheSpacesBeforeItsNul)
{
    // "abc", 25 spaces, NUL, track 4: `Commentaire` holds "abc" and its 25 spaces, in the grid's
    // record set and in the file.
    Id3v1Fields tag;
    tag.title = "Titre";
    // 3 + 25 + 2 = 30 bytes, the whole ID3v1 comment field. The length 2 is given explicitly
    // because the NUL would otherwise end the literal before the track number.
    tag.comment = QByteArray("abc") + QByteArray(25, ' ') + QByteArray("\0\x04", 2);
    makeFile("v11.mp3", Mp3Builder(20000).header(0, Mpeg1Layer3).id3v1(tag));
    w->addFiles({"v11.mp3"}, music());
    ASSERT_NE(openBase(), nullptr);
    addAll();
    ASSERT_EQ(rs().RecordCount(), 1);
    const QString expected = QStringLiteral("abc") + QString(25, QLatin1Char(' '));
    EXPECT_EQ(rs().value(0, CatalogueFields::Commentaire), expected);
    // A separate connection reads the file itself, so a text altered only on its way to the file
    // would show here.
    SqlProbe probe(dir.filePath(QStringLiteral("Trakola.mdb")));
    EXPECT_EQ(probe.column(QStringLiteral("SELECT Commentaire FROM ListeMP3")), QStringList{expected});
}

TEST_F(AddSearchResult, ThreeFilesCountTheProgressThenTheRows)
{
    listFiles(3);
    ASSERT_NE(openBase(), nullptr);
    QStringList counters;
    QList<int> maxima;
    bool stopCaption = true;
    QObject::connect(base, &frmBase::counterTextChanged, base, [&](const QString &t) {
        counters.append(t);
        // Sampled at each text, in step with the counters: entry i of both lists belongs to the
        // same moment.
        maxima.append(bui->ProgressBar1->maximum());
        // Progress texts start with "Ajout"; the closing row count does not, and by then the
        // buttons have changed back. One wrong caption or enabled button turns the flag false for
        // good.
        if (t.startsWith("Ajout"))
            stopCaption = stopCaption && bui->btnFermer->text() == "Arrêter" &&
                          !bui->btnAjoutTout->isEnabled() && !bui->btnModif->isEnabled();
    });
    addAll();
    EXPECT_EQ(counters,
              (QStringList{progressText(0, 3), progressText(1, 3), progressText(2, 3), counterText(3)}));
    EXPECT_EQ(progressText(1, 3), "Ajout en cours... ( 1 / 3 )");
    // Entry 2 goes with the text "( 2 / 3 )". The bar's maximum is the last file's index, 3 - 1 =
    // 2, not the number of files. A missing entry would read as 0 and fail without going out of
    // range.
    EXPECT_EQ(maxima.value(2), 2);
    EXPECT_TRUE(stopCaption);
    EXPECT_EQ(column(CatalogueFields::Titre), (QStringList{"Titre 0", "Titre 1", "Titre 2"}));
    EXPECT_EQ(bui->btnFermer->text(), "Fermer");
    EXPECT_EQ(bui->ProgressBar1->value(), 0);
    // True while a run goes on, so false here means that the run has ended.
    EXPECT_FALSE(base->ExitAjout());
    EXPECT_TRUE(bui->btnAjoutTout->isEnabled());
    EXPECT_TRUE(buttonsEnabled(true));
    // Several files taken to the end bring the assistant up, at step 4; the single file above and
    // the stopped run below leave it uncreated.
    ASSERT_NE(context->existingAssistant(), nullptr);
    EXPECT_EQ(context->existingAssistant()->step(), 4);
    EXPECT_EQ(w->currentIndex(), 2) << "the last file taken stays selected in the main window";
}

TEST_F(AddSearchResult, StopDuringTheThirdOfTenKeepsTheRowsTaken)
{
    listFiles(10);
    ASSERT_NE(openBase(), nullptr);
    QObject::connect(base, &frmBase::counterTextChanged, base, [&](const QString &t) {
        if (t == progressText(2, 10)) // a click that waits in the queue, as a user's would
            QMetaObject::invokeMethod(bui->btnFermer, "click", Qt::QueuedConnection);
    });
    addAll();
    // The text "( 2 / 10 )" comes with two rows taken and the third file under way. The queued
    // click does not interrupt that file, so 2 + 1 = 3 rows stay.
    EXPECT_EQ(rs().RecordCount(), 3);
    EXPECT_EQ(column(CatalogueFields::Titre), (QStringList{"Titre 0", "Titre 1", "Titre 2"}));
    EXPECT_EQ(bui->btnFermer->text(), "Fermer");
    EXPECT_EQ(bui->lblCompteur->text(), counterText(3));
    EXPECT_FALSE(base->ExitAjout());
    EXPECT_TRUE(base->isVisible());
    EXPECT_EQ(w->currentIndex(), 2);
    EXPECT_EQ(context->existingAssistant(), nullptr);
}

TEST_F(AddSearchResult, EscapeStopsTheRunAndASecondEscapeCloses)
{
    listFiles(6);
    ASSERT_NE(openBase(), nullptr);
    // Becomes null when the window is deleted, which lets the test wait for the closing without
    // touching a dangling pointer.
    QPointer<frmBase> window = base;
    QObject::connect(base, &frmBase::counterTextChanged, base, [&](const QString &t) {
        if (t == progressText(1, 6))
            QTimer::singleShot(0, window, [window] { QTest::keyClick(window, Qt::Key_Escape); });
    });
    addAll();
    // The first Escape only stops the run: the window must still exist to receive the second.
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(rs().RecordCount(), 2);
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    EXPECT_TRUE(w->isVisible());
}

TEST_F(AddSearchResult, ClosingTheWindowDuringARunStopsItFirst)
{
    listFiles(6);
    ASSERT_NE(openBase(), nullptr);
    QPointer<frmBase> window = base;
    QObject::connect(base, &frmBase::counterTextChanged, base, [&](const QString &t) {
        if (t == progressText(3, 6))
            QTimer::singleShot(0, window, [window] { window->close(); });
    });
    addAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    // Closing follows the same rule as the button: the file under way at "( 3 / 6 )" is finished,
    // which gives 4 rows.
    EXPECT_EQ(rs().RecordCount(), 4);
    EXPECT_EQ(rs().storedCount(), 4) << "every row taken is stored";
    EXPECT_TRUE(w->isVisible());
}

// The add reads the next files ahead while it takes one; a stop ends those readers with the run,
// and none of them keeps a file open.
TEST_F(AddSearchResult, AStoppedRunLeavesNoReaderAheadNorOpenFile)
{
    // The files just written are in memory, where the readers would not start by themselves: a
    // given number of readers starts at once.
    struct ReadersAsked {
        // Set and unset by an object's lifetime, so the variable does not leak into later tests
        // even when an assertion leaves this one early.
        ReadersAsked() { qputenv("TRAKOLA_READERS", "4"); }
        ~ReadersAsked() { qunsetenv("TRAKOLA_READERS"); }
    } readersAsked;
    // Counts the entries of a /proc folder: one per thread under task, one per open descriptor
    // under fd. QDir::System is needed because descriptors can be links to sockets or pipes, which
    // a plain listing leaves out. The descriptor opened by the listing itself weighs the same
    // before and after.
    const auto entries = [](const char *folder) {
        return QDir(QString::fromLatin1(folder))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
            .size();
    };
    struct Case {
        const char *how;
        std::function<void(frmBase *)> stop;
    };
    const Case cases[] = {
        {"Arrêter",
         [](frmBase *window) {
             QMetaObject::invokeMethod(window->form()->btnFermer, "click", Qt::QueuedConnection);
         }},
        {"closing the window",
         [](frmBase *window) { QTimer::singleShot(0, window, [window] { window->close(); }); }},
    };
    listFiles(400);
    // Both cases use the same catalogue, so the second starts with the first one's 4 rows; the row
    // check is therefore relative to rowsBefore.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_NE(openBase(), nullptr);
        const int rowsBefore = rs().RecordCount();
        // Taken once the window is open, so that whatever it holds itself belongs to the baseline.
        const qsizetype threadsBefore = entries("/proc/self/task");
        const qsizetype descriptorsBefore = entries("/proc/self/fd");
        qsizetype threadsDuring = 0;
        QPointer<frmBase> window = base;
        QObject::connect(base, &frmBase::counterTextChanged, base, [&](const QString &t) {
            if (t == progressText(3, 400)) {
                threadsDuring = entries("/proc/self/task");
                c.stop(window);
            }
        });
        addAll();
        // Proves that readers were running in the middle of the add; without it, the equal counts
        // below would also pass if none had ever started.
        EXPECT_GT(threadsDuring, threadsBefore);
        EXPECT_EQ(entries("/proc/self/task"), threadsBefore);
        EXPECT_EQ(entries("/proc/self/fd"), descriptorsBefore);
        EXPECT_EQ(rs().RecordCount(), rowsBefore + 4);
        // The button leaves the window open, while the other case has already asked it to close.
        // Either way it must be gone before the next turn opens one.
        if (!window.isNull())
            window->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }));
    }
}

TEST_F(AddSearchResult, CancelAddsNothingAndTheNextAddAsksAgain)
{
    listFiles(2);
    ASSERT_NE(openBase(), nullptr);
    // Registered before the click, because the dialog is modal: the click does not return until
    // something has answered it.
    onNextDialog([](QDialog *d) { click(d, "btnAnnuler"); });
    QTest::mouseClick(bui->btnAjoutTout, Qt::LeftButton);
    EXPECT_EQ(rs().RecordCount(), 0);
    // The cancel mark must not outlive the cancelled add, or it would weigh on the next one.
    EXPECT_FALSE(context->addOptions().AjoutAnnule);
    // Closing by the title bar counts as "Annuler".
    onNextDialog([](QDialog *d) { d->close(); });
    QTest::mouseClick(bui->btnAjoutTout, Qt::LeftButton);
    EXPECT_EQ(rs().RecordCount(), 0);
    addAll();
    EXPECT_EQ(rs().RecordCount(), 2);
}

// The notice above the archive name shows its every line.
TEST_F(AddSearchResult, OptionsDialogNoticeShowsWhole)
{
    listFiles(2);
    ASSERT_NE(openBase(), nullptr);
    // The checks sit in the callback, so without this flag the test would pass if the dialog never
    // opened.
    bool seen = false;
    onNextDialog([&](QDialog *d) {
        seen = true;
        auto *notice = d->findChild<QLabel *>("Label1");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->text().startsWith(QStringLiteral("Permet de repérer")));
        // The height the wrapped text needs at the label's present width must fit in the height
        // the layout gave it.
        EXPECT_LE(notice->heightForWidth(notice->width()), notice->height()) << "the notice shows whole";
        click(d, "btnAnnuler");
    });
    QTest::mouseClick(bui->btnAjoutTout, Qt::LeftButton);
    EXPECT_TRUE(seen);
}

// One combination of the dialog's two name options, with the name expected in the catalogue and
// the example the dialog shows.
struct NameCase {
    const char *name;
    bool shortName;
    bool withExtension;
    const char *stored; // with %1 the music folder
    const char *example;
};

class StoredNames : public AddSearchResult, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(StoredNames, FollowTheOptions)
{
    const NameCase &c = GetParam();
    listFiles(2, "Titre");
    ASSERT_NE(openBase(), nullptr);
    QString example;
    addAll([&](QDialog *d) {
        // Emptied to show that a blank archive name is accepted and stored as an empty text.
        d->findChild<QLineEdit *>("txtNomArchive")->clear();
        // The dialog opens with the full path and the extension chosen, so a control is clicked
        // only to leave that state.
        if (c.shortName)
            QTest::mouseClick(d->findChild<QRadioButton *>("optCourt"), Qt::LeftButton);
        if (!c.withExtension)
            QTest::mouseClick(d->findChild<QCheckBox *>("chkExtens"), Qt::LeftButton);
        // Read after the clicks, since the example follows the path option. The extension option
        // leaves it unchanged, as the expected texts show.
        example = d->findChild<QLabel *>("lblExemple")->text();
    });
    EXPECT_EQ(example, QString::fromUtf8(c.example));
    // Row 1 is the second file, Titre01.mp3. With the full path and no extension, "%1Titre01"
    // becomes the music folder followed by "Titre01"; a text without %1 stays as it is.
    EXPECT_EQ(column(CatalogueFields::Nom_Fichier).value(1), QString::fromUtf8(c.stored).arg(music()));
    EXPECT_EQ(column(CatalogueFields::Nom_Archive), (QStringList{"", ""}));
}

// The last argument names each test after its case, so a failure reads as NameOnly and not as a
// number.
INSTANTIATE_TEST_SUITE_P(
    Options, StoredNames,
    ::testing::Values(
        NameCase{"FullPath", false, true, "%1Titre01.mp3", "Ex: C:\\Mes Documents\\Mon Titre.mp3"},
        NameCase{"FullPathNoExtension", false, false, "%1Titre01", "Ex: C:\\Mes Documents\\Mon Titre.mp3"},
        NameCase{"NameOnly", true, true, "Titre01.mp3", "Ex: Mon Titre.mp3"},
        NameCase{"NameOnlyNoExtension", true, false, "Titre01", "Ex: Mon Titre.mp3"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AddSearchResult, WindowAndCommandLineStoreTheSameRecord)
{
    const QStringList names = listFiles(2);
    ASSERT_NE(openBase(), nullptr);
    addAll();
    ASSERT_EQ(rs().RecordCount(), 2);

    // The same files through the command line's path: each file analysed by the core, rows committed
    // in a batch into another copy of the catalogue.
    QTemporaryDir other;
    const QString otherFile = copyEmptyCatalogue(other);
    CatalogueStore store;
    ASSERT_TRUE(store.open(otherFile));
    {
        // The inner block ends the adder and its sink before the store is read back.
        CatalogueBatchSink sink(store);
        CatalogueAdder adder(sink, context->addOptions());
        // Folders and names are parallel lists, hence the same folder given twice for two files.
        ASSERT_EQ(adder.addAll({music(), music()}, names), CatalogueAdder::Outcome::Done);
    }
    std::vector<PackedRecord> fromCli;
    ASSERT_TRUE(store.selectRecords(RecordFilter::everyRow(), fromCli));
    ASSERT_EQ(fromCli.size(), 2u);
    for (int r = 0; r < 2; ++r) {
        for (int p = 1; p < CatalogueFields::Count; ++p) {
            // The archive name comes from the add's options and not from the file, so it says
            // nothing about the analysis compared here.
            if (p == CatalogueFields::Nom_Archive)
                continue;
            EXPECT_EQ(rs().recordAt(r).field(p), fromCli[size_t(r)].field(p))
                << CatalogueFields::name(p).toStdString();
            // Checked apart from the text, so that a null on one side and an empty text on the
            // other do not pass for the same record.
            EXPECT_EQ(rs().recordAt(r).isNull(p), fromCli[size_t(r)].isNull(p))
                << CatalogueFields::name(p).toStdString();
        }
    }
}

// The file refuses a row part-way through a run: the add ends there, at the first refusal, with
// one message. A refusal that ends the file's transaction (as a full disk does) takes the rows not
// committed yet with it; one that refuses the row alone keeps them. Either way the grid keeps
// exactly what the file keeps, no later file is taken, and the window goes on working.
TEST_F(AddSearchResult, AStoreTheFileRefusesEndsTheRunWithOneMessageAndTheGridKeepsWhatTheFileKeeps)
{
    // The SQLite action raised by the trigger, and the titles that must survive it.
    struct Case {
        const char *refusal;
        QStringList kept;
    };
    const Case cases[] = {
        {"ROLLBACK", {}},
        {"ABORT", {"Titre 0", "Titre 1"}},
    };
    listFiles(5);
    const QString file = dir.filePath(QStringLiteral("Trakola.mdb"));
    const QString inFile = QStringLiteral("SELECT Titre FROM ListeMP3 ORDER BY Compteur");
    ASSERT_NE(openBase(), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal);
        ASSERT_TRUE(SqlProbe(file).exec(QStringLiteral("DELETE FROM ListeMP3")));
        // The rows were deleted through another connection; reopening the record set brings memory
        // back in line with the emptied file before the run.
        ASSERT_TRUE(context->dataE1().rsListeMP3().open(&context->dataE1().Connection1()));
        // Files 0 and 1 go in and the third is refused. RAISE(ROLLBACK) undoes the open
        // transaction, both earlier rows included; RAISE(ABORT) undoes only the refused insert, so
        // both stay. The action is pasted into the text because RAISE takes a keyword there, not a
        // value.
        ASSERT_TRUE(SqlProbe(file).exec(
            QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ListeMP3 WHEN NEW.Titre = 'Titre 2' "
                           "BEGIN SELECT RAISE(%1, 'disque plein'); END")
                .arg(QLatin1String(c.refusal))));
        recorder.boxes.clear();
        QStringList counters;
        // Kept so that it can be disconnected: the slot refers to this turn's list, which is gone
        // by the time the next turn's add emits.
        const auto seen = QObject::connect(base, &frmBase::counterTextChanged, base,
                                           [&](const QString &t) { counters.append(t); });
        addAll();
        QObject::disconnect(seen);
        ASSERT_EQ(recorder.boxes.size(), 1);
        EXPECT_TRUE(recorder.boxes[0].text.startsWith(QStringLiteral("Ajout refusé")))
            << qPrintable(recorder.boxes[0].text);
        EXPECT_TRUE(recorder.boxes[0].text.contains(file)) << qPrintable(recorder.boxes[0].text);
        EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Critical);
        EXPECT_FALSE(counters.contains(progressText(4, 5))) << "no file is taken after the refusal";
        // Grid against file first, then grid against the expected titles: together they tie all
        // three.
        EXPECT_EQ(column(CatalogueFields::Titre), SqlProbe(file).column(inFile));
        EXPECT_EQ(column(CatalogueFields::Titre), c.kept);
        EXPECT_EQ(bui->lblCompteur->text(), counterText(int(c.kept.size())));
        // After the rollback the catalogue is empty, and the buttons that need a row must be off.
        EXPECT_TRUE(buttonsEnabled(!c.kept.isEmpty()));
        EXPECT_TRUE(bui->btnAjoutTout->isEnabled());
        EXPECT_EQ(bui->btnFermer->text(), "Fermer");
        EXPECT_FALSE(base->ExitAjout());
        EXPECT_EQ(bui->ProgressBar1->value(), 0);

        // Usable again: the next add stores every row.
        ASSERT_TRUE(SqlProbe(file).exec(QStringLiteral("DROP TRIGGER refuse")));
        addAll();
        // The list was not cleared since the refusal, so one box still means that the second add
        // raised none.
        EXPECT_EQ(recorder.boxes.size(), 1);
        EXPECT_EQ(column(CatalogueFields::Titre), SqlProbe(file).column(inFile));
        // The same five files are added again beside the rows kept: 0 + 5 after the rollback, 2 +
        // 5 after the abort.
        EXPECT_EQ(rs().RecordCount(), c.kept.size() + 5);
    }
}

// Another program holds the catalogue's writer lock for the whole add: the first store waits the
// busy timeout out once, then the add ends with one message instead of waiting again for every
// file. Nothing is stored, memory and file agree, and the window is back to idle.
TEST_F(AddSearchResult, ABusyCatalogueEndsTheAddAtTheFirstRefusedStore)
{
    listFiles(6);
    // Short, because the add has to wait this time out in full before the refusal comes.
    context->dataE1().Connection1().setBusyTimeout(30);
    ASSERT_NE(openBase(), nullptr);
    const QString file = dir.filePath(QStringLiteral("Trakola.mdb"));
    QStringList counters;
    QObject::connect(base, &frmBase::counterTextChanged, base, [&](const QString &t) { counters.append(t); });
    {
        SqlProbe holder(file);
        // Takes the write lock at once, without waiting for a first write. The add can still read
        // the catalogue but cannot store.
        ASSERT_TRUE(holder.exec(QStringLiteral("BEGIN IMMEDIATE")));
        addAll();
        // Frees the lock for the reads and the second add below.
        holder.exec(QStringLiteral("ROLLBACK"));
    }
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_TRUE(recorder.boxes[0].text.contains(QStringLiteral("occupé")))
        << qPrintable(recorder.boxes[0].text);
    EXPECT_FALSE(counters.contains(progressText(2, 6))) << "the add ends at the first refused store";
    EXPECT_EQ(rs().RecordCount(), 0);
    EXPECT_EQ(SqlProbe(file).column(QStringLiteral("SELECT Titre FROM ListeMP3")), QStringList());
    EXPECT_EQ(bui->lblCompteur->text(), counterText(0));
    EXPECT_EQ(bui->btnFermer->text(), "Fermer");
    EXPECT_TRUE(bui->btnAjoutTout->isEnabled());
    EXPECT_FALSE(base->ExitAjout());

    addAll(); // the file free again: every file is added
    // Still the one message from the busy add: the second run raised none.
    EXPECT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(rs().RecordCount(), 6);
}

} // namespace
