/*
 * Drives the catalogue window with clicks, keys and menu triggers, then compares what the grid,
 * the record set and the catalogue file on disk hold. Tests that need rows append them before
 * openBase(), and assert its result before touching base or bui, since it returns null when the
 * window does not open. Where a command asks for confirmation, the answer is queued with
 * recorder.answerNext() before the command runs, and the question is read from recorder.boxes
 * afterwards. Deletions are also checked by reading the file through a separate object. Layout
 * figures are in twips, fifteen to a pixel.
 */
#include "CatalogueWindowFixture.h"
#include "CatalogueWindowRules.h"
#include "OptionsFile.h"
#include "RecordSetModel.h"
#include "SqlProbe.h"

#include <QFile>
#include <QHeaderView>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

namespace
{

using CatalogueWindowRules::counterText;

// Adds nothing to the fixture; it gives the plain tests a suite name of their own, apart from the
// parameterised suites further down.
class CatalogueWindow : public CatalogueWindowFixture
{
};

TEST_F(CatalogueWindow, EmptyCatalogueOpensMaximisedHidingTheMainWindowUntilItCloses)
{
    ASSERT_NE(openBase(), nullptr);
    EXPECT_TRUE(base->isVisible());
    EXPECT_TRUE(base->isMaximized());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(base->windowTitle(), "Trakola - Base de données des MP3");
    EXPECT_EQ(bui->lblCompteur->text(), "0 MP3 dans la base de données");
    // With no rows, the buttons this helper looks at are off, while btnAjoutTout stays on so that
    // a first add remains possible.
    EXPECT_TRUE(buttonsEnabled(false));
    EXPECT_TRUE(bui->btnAjoutTout->isEnabled());
    EXPECT_EQ(bui->btnFermer->text(), "Fermer");
    EXPECT_FALSE(base->ExitAjout());
    EXPECT_EQ(bui->ProgressBar1->value(), 0);

    // A QPointer turns null when its object is destroyed, so the wait below proves that Escape
    // deletes the window and does not merely hide it.
    QPointer<frmBase> gone = base;
    QTest::keyClick(base, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(context->dataE1().isOpen()) << "the record set stays open";
}

// Restored from maximised, the window comes back whole and centred on the screen, wherever the
// window system had placed it before (here partly off the screen).
TEST_F(CatalogueWindow, RestoredFromMaximisedItIsCentredOnTheScreen)
{
    ASSERT_NE(openBase(), nullptr);
    // The available geometry leaves out areas such as a taskbar, so both the off-screen check and
    // the centring are measured against the space a window can really use.
    const QRect available = base->screen()->availableGeometry();
    base->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !base->isMaximized(); }));
    for (int turn = 0; turn < 3; ++turn) // what the restore itself puts off runs first
        QCoreApplication::processEvents();
    // The top left corner goes 200 pixels from the right edge and 150 from the bottom, so a window
    // at least 683 by 501 must stick out on both sides.
    base->move(available.right() - 200, available.bottom() - 150);
    // Waits until the frame is really partly off the screen. Without this, the final check could
    // pass on a window that had never been badly placed.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !base->isMaximized() && !available.contains(base->frameGeometry()); }));
    base->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return base->isMaximized(); }));
    // Holds when the window is restored, lies wholly inside the screen and has its centre within 2
    // pixels of the screen's, counted as horizontal plus vertical distance. One pixel off each
    // way, as halving odd sizes can give, adds up to 2 and still passes.
    const auto centred = [&] {
        const QRect frame = base->frameGeometry();
        return !base->isMaximized() && available.contains(frame) &&
               (frame.center() - available.center()).manhattanLength() <= 2;
    };
    // The state change and the centring may arrive in separate events, so the condition is polled
    // rather than checked once after this call.
    base->showNormal();
    ASSERT_TRUE(QTest::qWaitFor(centred))
        << "frame " << base->frameGeometry().x() << "," << base->frameGeometry().y() << " "
        << base->frameGeometry().width() << "x" << base->frameGeometry().height();
    // width() and height() leave out the window frame, unlike the frameGeometry() used above.
    EXPECT_GE(base->width(), 683);
    EXPECT_GE(base->height(), 501);
}

// Column numbers in the grid are the field numbers of CatalogueFields, which lets one loop check
// header texts and hidden columns together.
TEST_F(CatalogueWindow, GridShowsTheTwentyFieldsWithFramesAndTauxHidden)
{
    appendRows({{{CatalogueFields::Titre, "Un"}}, {{CatalogueFields::Titre, "Deux"}}});
    ASSERT_NE(openBase(), nullptr);
    QHeaderView *header = bui->DataGrid1->horizontalHeader();
    ASSERT_EQ(bui->DataGrid1->model()->columnCount(), 20);
    for (int c = 0; c < 20; ++c) {
        EXPECT_EQ(bui->DataGrid1->model()->headerData(c, Qt::Horizontal).toString(),
                  CatalogueFields::name(c));
        EXPECT_EQ(bui->DataGrid1->isColumnHidden(c),
                  c == CatalogueFields::Frames || c == CatalogueFields::Taux)
            << c;
    }
    EXPECT_EQ(header->sectionSize(CatalogueFields::Compteur), 61); // 915 twips
    EXPECT_EQ(bui->lblCompteur->text(), "2 MP3 dans la base de données");
    EXPECT_TRUE(buttonsEnabled(true));
    // Fixed means that row heights cannot be dragged with the mouse. Section 0 exists here because
    // rows were appended before the opening.
    EXPECT_EQ(bui->DataGrid1->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
}

// One options file and the column widths it must lead to. The four columns are a sample of those
// sized from the file.
struct WidthCase {
    const char *name;
    const char *file;                 // nullptr: no Trakola.opt
    int titre, annee, mode, emphasis; // pixels expected
};

// Runs the same width test once for each options file listed in the instantiation.
class StoredWidths : public CatalogueWindowFixture, public ::testing::WithParamInterface<WidthCase>
{
};

TEST_P(StoredWidths, ApplyToTheirGridColumns)
{
    const WidthCase &c = GetParam();
    if (c.file) {
        // The file has to be complete before openBase(). QFile closes and flushes when it goes out
        // of scope at the end of this block, so moving the opening inside the block could leave
        // the text still in the buffer.
        QFile f(dir.filePath("Trakola.opt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.file);
    }
    ASSERT_NE(openBase(), nullptr);
    const auto *header = bui->DataGrid1->horizontalHeader();
    EXPECT_EQ(header->sectionSize(CatalogueFields::Titre), c.titre);
    EXPECT_EQ(header->sectionSize(CatalogueFields::Annee), c.annee);
    EXPECT_EQ(header->sectionSize(CatalogueFields::Mode), c.mode);
    EXPECT_EQ(header->sectionSize(CatalogueFields::Emphasis), c.emphasis);
    EXPECT_EQ(header->sectionSize(CatalogueFields::Compteur), 61) << "Compteur is never sized from the file";
}

// Stored widths are twips divided by 15: the first value, 3000, gives Titre 200 pixels, 450 gives
// Mode 30 and the last, 1800, gives Emphasis 120. The "Short" file does hold a Titre width, yet
// 100 is expected and not 200: a file with too few values is ignored as a whole, and the result is
// the same as with no file.
INSTANTIATE_TEST_SUITE_P(
    Files, StoredWidths,
    ::testing::Values(
        WidthCase{"Missing", nullptr, 100, 47, 107, 53},
        WidthCase{"Stored",
                  "\"3000\",\"1500\",\"1000\",\"1500\",\"800\",\"1500\",\"3000\",\"1350\",\"800\",\"680\","
                  "\"1500\",\"1650\",\"450\",\"550\",\"800\",\"700\",\"1800\"\r\n",
                  200, 100, 30, 120},
        WidthCase{"Short", "\"3000\",\"1500\"\r\n", 100, 47, 107, 53}),
    [](const auto &info) { return std::string(info.param.name); });

// A failed opening must leave the program as it was: one critical message naming the path, the
// main window still shown with its button enabled, and no new file in place of the lost one.
TEST_F(CatalogueWindow, MissingCatalogueIsReportedAndTheWindowDoesNotOpen)
{
    ASSERT_TRUE(QFile::remove(dir.filePath("Trakola.mdb")));
    EXPECT_EQ(openBase(), nullptr);
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_TRUE(recorder.boxes[0].text.contains(dir.filePath("Trakola.mdb")))
        << recorder.boxes[0].text.toStdString();
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Critical);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(ui->btnBase->isEnabled());
    EXPECT_FALSE(QFile::exists(dir.filePath("Trakola.mdb"))) << "the program never creates the catalogue";
}

// Checks the link in both directions: a click in the grid moves the record set from row 0 to row
// 2, then a move of the record set to row 1 takes the grid's current index, selection and margin
// marker with it.
TEST_F(CatalogueWindow, GridRowAndRecordSetRowFollowEachOther)
{
    appendRows(
        {{{CatalogueFields::Titre, "A"}}, {{CatalogueFields::Titre, "B"}}, {{CatalogueFields::Titre, "C"}}});
    rs().MoveFirst();
    ASSERT_NE(openBase(), nullptr);
    QTableView *grid = bui->DataGrid1;
    EXPECT_EQ(grid->selectionModel()->currentIndex().row(), 0);
    // visualRect() answers in viewport coordinates, so the click goes to the viewport and not to
    // the grid widget, whose origin is shifted by the headers.
    const QRect r = grid->visualRect(grid->model()->index(2, CatalogueFields::Titre));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(rs().currentRow(), 2);
    EXPECT_EQ(rs().Field("Titre"), "C");
    rs().MovePrevious();
    EXPECT_EQ(grid->selectionModel()->currentIndex().row(), 1);
    EXPECT_TRUE(grid->selectionModel()->isRowSelected(1));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Vertical).toString(), QString(RecordSetModel::CurrentMarker));
}

TEST_F(CatalogueWindow, DeleteOneRowAsksAndDeletesOnlyOnYes)
{
    appendRows({{{CatalogueFields::Titre, "A"}}, {{CatalogueFields::Titre, "B"}}});
    ASSERT_NE(openBase(), nullptr);
    rs().MoveFirst();
    // Queued first because the question is raised and answered inside the click itself; by the
    // next line everything has already happened.
    recorder.answerNext(Messages::Answer::No);
    QTest::mouseClick(bui->btnSuppr, Qt::LeftButton);
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text,
              "Cette opération ne pourra pas être annulée\r\nConfirmez vous l'effacement ?");
    EXPECT_EQ(recorder.boxes[0].title, "Effacement d'une ligne");
    EXPECT_EQ(recorder.boxes[0].buttons, Messages::Buttons::YesNo);
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::None);
    EXPECT_EQ(rs().RecordCount(), 2);

    // The row left current by the refusal is still "A", so the second click deletes that one and
    // "B" remains.
    recorder.answerNext(Messages::Answer::Yes);
    QTest::mouseClick(bui->btnSuppr, Qt::LeftButton);
    EXPECT_EQ(rs().RecordCount(), 1);
    EXPECT_EQ(gridColumn(CatalogueFields::Titre), QStringList{"B"});
    EXPECT_EQ(bui->lblCompteur->text(), "1 MP3 dans la base de données");
    // The file holds the same.
    CatalogueStore probe;
    // Opened read-only while the window is still up, so finding a single row here shows that the
    // deletion has reached the file and is not just pending in the record set.
    ASSERT_TRUE(probe.open(dir.filePath("Trakola.mdb"), CatalogueStore::Access::ReadOnly));
    std::vector<PackedRecord> stored;
    ASSERT_TRUE(probe.selectRecords(RecordFilter::everyRow(), stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].field(CatalogueFields::Titre), "B");
}

TEST_F(CatalogueWindow, AClickInTheRowSelectorMarginMakesThatRowCurrentAndSupprimerDeletesIt)
{
    appendRows(
        {{{CatalogueFields::Titre, "A"}}, {{CatalogueFields::Titre, "B"}}, {{CatalogueFields::Titre, "C"}}});
    rs().MoveFirst();
    ASSERT_NE(openBase(), nullptr);
    QTableView *grid = bui->DataGrid1;
    QHeaderView *margin = grid->verticalHeader();
    ASSERT_EQ(rs().currentRow(), 0);
    // Clicks the middle of a row's header section. sectionViewportPosition() takes scrolling into
    // account, and the point is therefore relative to the header's viewport, which receives the
    // click.
    const auto clickMargin = [&](int row) {
        const QPoint at(margin->width() / 2,
                        margin->sectionViewportPosition(row) + margin->sectionSize(row) / 2);
        QTest::mouseClick(margin->viewport(), Qt::LeftButton, {}, at);
    };

    // The arrow and the highlight move to the clicked row, and so does the record set.
    for (const int row : {2, 1}) {
        // Adds the row to any failure message, as the same checks run for row 2 and then for row
        // 1.
        SCOPED_TRACE(row);
        clickMargin(row);
        EXPECT_EQ(rs().currentRow(), row);
        EXPECT_EQ(grid->selectionModel()->currentIndex().row(), row);
        EXPECT_TRUE(grid->selectionModel()->isRowSelected(row));
        for (int other = 0; other < 3; ++other) {
            // The marker must stand on the clicked row and be gone from the others, which catches
            // a model that sets the new marker without clearing the old one.
            EXPECT_EQ(grid->model()->headerData(other, Qt::Vertical).toString(),
                      other == row ? QString(RecordSetModel::CurrentMarker) : QString())
                << other;
            if (other != row) {
                EXPECT_FALSE(grid->selectionModel()->isRowSelected(other)) << other;
            }
        }
    }

    // "Supprimer" deletes the row chosen in the margin, in the grid and in the file.
    recorder.answerNext(Messages::Answer::Yes);
    // The loop ended on row 1, so "B" is the row to go and "A" and "C" stay.
    QTest::mouseClick(bui->btnSuppr, Qt::LeftButton);
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(gridColumn(CatalogueFields::Titre), (QStringList{"A", "C"}));
    SqlProbe probe(dir.filePath("Trakola.mdb"));
    EXPECT_EQ(probe.column("SELECT Titre FROM ListeMP3 ORDER BY Compteur"), (QStringList{"A", "C"}));
}

TEST_F(CatalogueWindow, DeleteAllCountsDownRowByRowAndOnlyOnYes)
{
    appendRows(
        {{{CatalogueFields::Titre, "A"}}, {{CatalogueFields::Titre, "B"}}, {{CatalogueFields::Titre, "C"}}});
    ASSERT_NE(openBase(), nullptr);
    recorder.answerNext(Messages::Answer::No);
    bui->mnuSuppTout->trigger();
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text,
              "Toutes les informations seront perdu et\r\ncette opération ne pourra pas être "
              "annulée\r\nConfirmez vous l'effacement ?");
    EXPECT_EQ(recorder.boxes[0].title, "Effacement de la liste");
    EXPECT_EQ(rs().RecordCount(), 3);

    // The label and the bar hold just their last value once the command returns, so each step is
    // recorded from the signals while it runs.
    QStringList counters;
    QList<int> progress;
    bool panelDisabled = true;
    QObject::connect(base, &frmBase::counterTextChanged, base, [&](const QString &t) {
        counters.append(t);
        // Starts true and is combined at each signal, so a single counter change with the panel
        // enabled makes it false for good. The check on the number of counters further down keeps
        // it from passing with no signal at all.
        panelDisabled = panelDisabled && !bui->Frame1->isEnabled();
    });
    QObject::connect(bui->ProgressBar1, &QProgressBar::valueChanged, base,
                     [&](int v) { progress.append(v); });
    recorder.answerNext(Messages::Answer::Yes);
    bui->mnuSuppTout->trigger();
    EXPECT_EQ(rs().RecordCount(), 0);
    // The bar counts rows done, 1 to 3, then goes back to 0.
    EXPECT_EQ(progress, (QList<int>{1, 2, 3, 0}));
    ASSERT_GE(counters.size(), 4);
    // The counter runs the other way, showing 3, 2 and 1 as the rows go. At least one more text
    // must follow, and the label ends on 0.
    EXPECT_EQ(counters.mid(0, 3), (QStringList{counterText(3), counterText(2), counterText(1)}));
    EXPECT_TRUE(panelDisabled);
    EXPECT_EQ(bui->lblCompteur->text(), counterText(0));
    EXPECT_TRUE(bui->Frame1->isEnabled());
    EXPECT_TRUE(buttonsEnabled(false));
}

// A click on a grid row while "Supprimer tout" runs neither stops it nor makes it skip rows.
TEST_F(CatalogueWindow, DeleteAllEmptiesTheCatalogueWhateverRowIsClickedMeanwhile)
{
    std::vector<std::vector<std::pair<int, QString>>> rows;
    for (int i = 0; i < 72; ++i)
        rows.push_back({{CatalogueFields::Titre, QStringLiteral("Titre %1").arg(i)}});
    appendRows(rows);
    ASSERT_NE(openBase(), nullptr);
    QTableView *grid = bui->DataGrid1;
    int clicks = 0;
    // Three moments spread over the 72 rows, early, midway and near the end, each recognised by
    // its exact counter text.
    QObject::connect(base, &frmBase::counterTextChanged, base, [&](const QString &t) {
        // Clicks that wait in the queue, as a user's would, on rows still shown.
        if (t == counterText(60) || t == counterText(30) || t == counterText(5)) {
            ++clicks;
            // A zero timer does not click now, within the signal; it fires when events are next
            // processed. The click thus lands between two steps of the deletion, where it can
            // change the current row.
            QTimer::singleShot(0, grid, [grid] {
                const QRect r = grid->visualRect(grid->model()->index(2, CatalogueFields::Titre));
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
            });
        }
    });
    recorder.answerNext(Messages::Answer::Yes);
    bui->mnuSuppTout->trigger();
    // Counts the clicks that were scheduled, and so proves that each of the three counter texts
    // was announced exactly once.
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(rs().RecordCount(), 0);
    EXPECT_EQ(SqlProbe(dir.filePath("Trakola.mdb")).column(QStringLiteral("SELECT Titre FROM ListeMP3")),
              QStringList());
    EXPECT_EQ(bui->lblCompteur->text(), counterText(0));
    EXPECT_EQ(recorder.boxes.size(), 1u) << "no message beyond the question";
}

// Counts the paints of a widget.
class PaintCount : public QObject
{
public:
    // An event filter sees the widget's events before the widget does, so paints can be counted
    // without subclassing it.
    explicit PaintCount(QWidget *w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        // False passes the event on; returning true would swallow it and the widget would no
        // longer be painted.
        return false;
    }
};

// The file's change counter (bytes 24 to 27 of the header), one more for every write transaction.
quint32 changeCounter(const QString &file)
{
    // A file that cannot be opened, or that is shorter than 28 bytes, gives 0.
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = f.read(28);
    // The four bytes are put together with the highest first: 0, 0, 1, 2 gives 1 * 256 + 2 = 258.
    // Each goes through quint8 because char may be signed, and a byte of 0x80 or more would
    // otherwise spread its sign over the upper bits.
    return header.size() < 28 ? 0
                              : (quint32(quint8(header[24])) << 24) | (quint32(quint8(header[25])) << 16) |
                                    (quint32(quint8(header[26])) << 8) | quint32(quint8(header[27]));
}

// "Supprimer tout" deletes in groups, each one transaction, and repaints the grid at the screen's
// pace, not once per row; the progress still counts every row.
TEST_F(CatalogueWindow, DeleteAllCommitsAndPaintsTheGridByGroupsNotByRows)
{
    constexpr int Rows = 400;
    std::vector<std::vector<std::pair<int, QString>>> rows;
    for (int i = 0; i < Rows; ++i)
        rows.push_back({{CatalogueFields::Titre, QStringLiteral("Titre %1").arg(i)}});
    appendRows(rows);
    ASSERT_NE(openBase(), nullptr);
    const QString file = dir.filePath("Trakola.mdb");
    // Taken after the rows were appended and the window opened, so that the difference covers the
    // writes of the deletion alone.
    const quint32 before = changeCounter(file);
    // A table view paints its cells on the viewport, so the filter is put there and not on the
    // grid itself.
    PaintCount gridPaints(bui->DataGrid1->viewport());
    QList<int> progress;
    QObject::connect(bui->ProgressBar1, &QProgressBar::valueChanged, base,
                     [&](int v) { progress.append(v); });
    recorder.answerNext(Messages::Answer::Yes);
    bui->mnuSuppTout->trigger();
    EXPECT_EQ(rs().RecordCount(), 0);
    EXPECT_EQ(SqlProbe(file).column(QStringLiteral("SELECT Titre FROM ListeMP3")), QStringList());
    // 400 rows give the values 1 to 400 and then the reset to 0, hence 401 entries, with 400 at
    // index 399. Grouping the deletions must not make the bar jump.
    ASSERT_EQ(progress.size(), Rows + 1);
    EXPECT_EQ(progress.at(Rows - 1), Rows);
    EXPECT_EQ(bui->ProgressBar1->maximum(), Rows);
    const quint32 commits = changeCounter(file) - before;
    EXPECT_GE(commits, 1u);
    // Below 100 for 400 rows. One transaction per row would give about 400, so the limit tells the
    // two ways apart without fixing the size of a group.
    EXPECT_LT(commits, quint32(Rows / 4)) << "one transaction per group of rows";
    EXPECT_LT(gridPaints.paints, Rows / 4) << "the grid is painted at the screen's pace";
}

// A sort command, the field it sorts by, and the texts before and after. The item is the menu
// action's object name, and serves as the test's name too.
struct SortCase {
    const char *item;
    int field;
    QStringList values;   // as appended
    QStringList expected; // grid order after the sort
};

class SortItems : public CatalogueWindowFixture, public ::testing::WithParamInterface<SortCase>
{
};

TEST_P(SortItems, OrderTheGridByText)
{
    const SortCase &c = GetParam();
    std::vector<std::vector<std::pair<int, QString>>> rows;
    for (const QString &v : c.values)
        rows.push_back({{c.field, v}});
    appendRows(rows);
    ASSERT_NE(openBase(), nullptr);
    // Makes the first appended row current. The sort may move it, as "3:45" goes from row 0 to row
    // 2, but the record set and the grid must both still stand on it.
    rs().MoveFirst();
    QAction *item = base->findChild<QAction *>(c.item);
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(gridColumn(c.field), c.expected);
    EXPECT_EQ(rs().Field(c.field), c.values.first()) << "the current row stays current";
    EXPECT_EQ(bui->DataGrid1->selectionModel()->currentIndex().row(), rs().currentRow());
}

// The values are chosen so that text order differs from numeric order: "10:05" comes before "3:45"
// and "10,2 Mo" before "9,8 Mo", since '1' sorts before '3' and '9'. "1 Mo" precedes "10,2 Mo"
// because a space sorts before '0'. Archive names ignore case: by character code "C" would come
// first, not last.
INSTANTIATE_TEST_SUITE_P(
    Items, SortItems,
    ::testing::Values(
        SortCase{
            "mnuTrieDuree", CatalogueFields::Duree, {"3:45", "10:05", "0:59"}, {"0:59", "10:05", "3:45"}},
        SortCase{"mnuTrieTaille",
                 CatalogueFields::Taille,
                 {"9,8 Mo", "10,2 Mo", "1 Mo"},
                 {"1 Mo", "10,2 Mo", "9,8 Mo"}},
        SortCase{"mnuTriArchive", CatalogueFields::Nom_Archive, {"b", "C", "a"}, {"a", "b", "C"}}),
    [](const auto &info) { return std::string(info.param.item); });

TEST_F(CatalogueWindow, HasTheMenusAndSeventeenSortItems)
{
    ASSERT_NE(openBase(), nullptr);
    // Actions are looked up by object name, so renaming one in the form breaks this table even
    // when its caption is unchanged.
    const std::pair<const char *, const char *> items[] = {{"mnuExporter", "Exporter..."},
                                                           {"mnuFermer", "Fermer"},
                                                           {"mnuRecherche", "Rechercher"},
                                                           {"mnuSuppTout", "Supprimer tout"},
                                                           {"mnuLargCol", "Largeur des colonnes"},
                                                           {"mnuTrieTitre", "Titre"},
                                                           {"mnuTrieNomFichier", "Nom du fichier"},
                                                           {"mnuTriArchive", "Nom de l'archive"},
                                                           {"mnuTrieDebit", "Débit"},
                                                           {"mnuTrieEmphasis", "Emphasis"}};
    for (const auto &[name, text] : items) {
        QAction *a = base->findChild<QAction *>(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(), QString::fromUtf8(text));
    }
    // The seventeen sort items are split over two submenus, 8 and 9.
    EXPECT_EQ(bui->mnuTrieInform->actions().size(), 8);
    EXPECT_EQ(bui->mnuTrieProp->actions().size(), 9);
    EXPECT_EQ(bui->mnuTrier->title(), "&Trier la liste par...");
}

TEST_F(CatalogueWindow, ShrinkingSnapsBackToTheSmallestSizeAndPlacesThePanels)
{
    ASSERT_NE(openBase(), nullptr);
    // The window opens maximised, so it has to be restored before a resize can mean anything.
    base->showNormal();
    base->resize(400, 300);
    // The rule reads the outer size (with the window frame) in twips.
    const bool snapped = QTest::qWaitFor([&] {
        // In whole pixels the smallest outer size is 689 by 531, as 10330 / 15 is 688.7 and 7960 /
        // 15 is 530.7. The 400 by 300 asked for is well below both.
        return base->frameGeometry().width() * 15 >= 10330 && base->frameGeometry().height() * 15 >= 7960;
    });
    ASSERT_TRUE(snapped) << base->width() << "x" << base->height() << " state " << int(base->windowState());
    const int w15 = base->frameGeometry().width() * 15;
    const int h15 = base->frameGeometry().height() * 15;
    // Panels are placed from the right and bottom edges of the outer size. With a frame 689 pixels
    // wide, w15 is 10335 and Frame1 starts at (10335 - 2550) / 15 = 519. The tolerance of one
    // pixel allows for rounding to whole pixels.
    EXPECT_NEAR(bui->Frame1->x(), (w15 - 2550) / 15.0, 1);
    EXPECT_NEAR(bui->Frame2->y(), (h15 - 1500) / 15.0, 1);
    EXPECT_NEAR(bui->DataGrid1->width(), (w15 - 2800) / 15.0, 1);
    EXPECT_NEAR(bui->ProgressBar1->x(), (w15 - 5600) / 15.0, 1);
}

TEST_F(CatalogueWindow, HoverHelpNamesTheCommands)
{
    ASSERT_NE(openBase(), nullptr);
    QTest::mouseMove(bui->btnSuppr);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return bui->lblInfo->text() ==
               "Efface la ligne sélectionnée (sélection par la flèche noire à gauche)";
    }));
    // Moving from a button to the grid must bring back the general text, so a command's
    // description does not linger after the pointer has left it.
    QTest::mouseMove(bui->DataGrid1->viewport());
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return bui->lblInfo->text() == "Trakola - Pointer sur une commande pour obtenir une description";
    }));
}

} // namespace
