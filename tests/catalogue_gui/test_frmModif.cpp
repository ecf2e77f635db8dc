/*
 * Drives the row editor dialog through the real catalogue window. Each test starts from the same
 * three rows, sets the current row or picks one in the grid, and opens the editor through edit(),
 * which runs the test's lambda inside the dialog and then closes it. Checks inside the lambda look
 * at the boxes, while those after it look at the record set and the grid. Tests about storing also
 * reopen the database file through a second reader, so that what was written counts and not just
 * what the window holds in memory.
 */
#include "CatalogueWindowFixture.h"
#include "Genres.h"
#include "SqlProbe.h"
#include "frmModif.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace
{

// The three rows differ only in their title, so the title box alone tells which row the editor
// shows.
class RowEditor : public CatalogueWindowFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, then the rows, then the window, so that the window opens on
        // a catalogue that is already filled.
        CatalogueWindowFixture::SetUp();
        std::vector<std::vector<std::pair<int, QString>>> rows;
        for (const char *t : {"Premier", "Deuxième", "Dernier"})
            rows.push_back({{CatalogueFields::Titre, t},
                            {CatalogueFields::Genre, "Rock"},
                            {CatalogueFields::Nom_Archive, "CD 1"},
                            {CatalogueFields::Annee, "1999"},
                            {CatalogueFields::Nom_Fichier, QString(220, QLatin1Char('n'))}});
        appendRows(rows);
        ASSERT_NE(openBase(), nullptr);
    }
    // Opens the editor (double click on a grid row, or "Modifier") and runs act inside it.
    void edit(int row, std::function<void(frmModif *)> act)
    {
        // Stays false if no dialog opens or if the dialog is not a frmModif, because the fatal
        // assertion then leaves the lambda early; the check at the end of edit() reports both
        // cases. A fatal assertion inside act returns from act alone, so the editor is still
        // closed.
        bool ran = false;
        // Has to be registered before the click below: the dialog is handled during that click,
        // and ran is checked as soon as it returns.
        onNextDialog([&](QDialog *d) {
            auto *editor = qobject_cast<frmModif *>(d);
            ASSERT_NE(editor, nullptr);
            act(editor);
            ran = true;
            // act may have closed the editor itself, as the test that presses Escape does.
            if (editor->isVisible())
                click(editor, "btnFermer");
        });
        // A negative row means the current row of the record set, so callers position it with
        // MoveFirst or MoveLast beforehand.
        if (row < 0) {
            QTest::mouseClick(bui->btnModif, Qt::LeftButton);
        } else {
            QTableView *grid = bui->DataGrid1;
            // visualRect gives viewport coordinates, which is why the mouse events go to the
            // viewport and not to the grid itself.
            const QRect r = grid->visualRect(grid->model()->index(row, CatalogueFields::Titre));
            // A double click as the system delivers it: press, release, then the double click.
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
        }
        EXPECT_TRUE(ran);
    }
    // The lookup result is used at once, so name must be that of a QLineEdit inside the dialog.
    static QString box(frmModif *e, const char *name) { return e->findChild<QLineEdit *>(name)->text(); }
    static QString titre(frmModif *e) { return box(e, "txtTitre"); }
};

TEST_F(RowEditor, DoubleClickOpensTheRowInSeventeenBoxes)
{
    edit(1, [](frmModif *e) {
        EXPECT_EQ(e->windowTitle(), "Modifier une ligne");
        const QStringList texts = e->boxTexts();
        // Fatal, because the lines below index into the list; the indexes are positions in
        // boxTexts().
        ASSERT_EQ(texts.size(), 17);
        EXPECT_EQ(texts[0], "Deuxième");
        EXPECT_EQ(texts[3], "1999");
        EXPECT_EQ(texts[4], "Rock");
        // A QLineEdit maxLength also cuts text given to setText, so a typing limit below 220 set
        // that way would fail here.
        EXPECT_EQ(texts[6], QString(220, QLatin1Char('n'))) << "text put in by the program is not cut";
        EXPECT_EQ(texts[7], "CD 1");
        auto *genre = e->findChild<QComboBox *>("cmbGenre");
        EXPECT_EQ(genre->count(), Genres::Count);
        // One entry far down the list shows that the box keeps the order of the Genres table, not
        // only its size.
        EXPECT_EQ(genre->itemText(147), Genres::name(147));
        EXPECT_TRUE(genre->isEditable());
        auto *notice = e->findChild<QLabel *>("Label17");
        EXPECT_LE(notice->heightForWidth(notice->width()), notice->height()) << "the notice shows whole";
    });
    EXPECT_EQ(rs().currentRow(), 1);
}

TEST_F(RowEditor, NextPastTheLastRowEmptiesTheBoxesAndPreviousComesBack)
{
    rs().MoveLast();
    edit(-1, [this](frmModif *e) {
        EXPECT_EQ(titre(e), "Dernier");
        e->next();
        EXPECT_EQ(e->boxTexts(), QStringList(17, QString()));
        EXPECT_TRUE(rs().isEOF());
        EXPECT_FALSE(bui->DataGrid1->selectionModel()->hasSelection()) << "no current row in the grid";
        // A second step past the end must not count: from row 2, two calls to next() stay at EOF,
        // and a single btnHaut is enough to return to row 2.
        e->next();
        EXPECT_TRUE(rs().isEOF());
        EXPECT_EQ(e->boxTexts(), QStringList(17, QString()));
        click(e, "btnHaut");
        EXPECT_EQ(titre(e), "Dernier");
        EXPECT_EQ(rs().currentRow(), 2);
    });
}

// Stepping past either end and closing the editor leaves the grid, which gets the focus back,
// without a current row: "Supprimer" then deletes nothing.
TEST_F(RowEditor, ClosingPastEitherEndLeavesNoCurrentRowForSupprimer)
{
    struct Case {
        const char *step;
        bool fromLast;
    };
    // Both passes use the same window and rows, so the second one relies on the first having
    // deleted nothing.
    for (const Case &c : {Case{"btnBas", true}, Case{"btnHaut", false}}) {
        SCOPED_TRACE(c.step);
        if (c.fromLast)
            rs().MoveLast();
        else
            rs().MoveFirst();
        QTableView *grid = bui->DataGrid1;
        // Only a widget in the active window can hold the focus, so activation comes before
        // setFocus and the wait.
        base->activateWindow();
        grid->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
        edit(-1, [&](frmModif *e) { click(e, c.step); });
        base->activateWindow(); // as the window system does when the editor has closed
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); })) << "the grid has the focus again";
        // Both ends report -1 here, whether the record set stands after the last row or before the
        // first.
        EXPECT_EQ(rs().currentRow(), -1);
        EXPECT_FALSE(grid->selectionModel()->currentIndex().isValid());
        // Yes is prepared so that a deletion, if one were attempted, would go through and show up
        // in the count and titles below.
        recorder.answerNext(Messages::Answer::Yes);
        QTest::mouseClick(bui->btnSuppr, Qt::LeftButton);
        EXPECT_EQ(rs().RecordCount(), 3);
        EXPECT_EQ(gridColumn(CatalogueFields::Titre), (QStringList{"Premier", "Deuxième", "Dernier"}));
    }
}

TEST_F(RowEditor, PreviousBeforeTheFirstRowEmptiesTheBoxesAndNextComesBack)
{
    rs().MoveFirst();
    edit(-1, [this](frmModif *e) {
        click(e, "btnHaut");
        EXPECT_EQ(e->boxTexts(), QStringList(17, QString()));
        EXPECT_TRUE(rs().isBOF());
        click(e, "btnAppliquer"); // no current row: nothing is written
        click(e, "btnBas");
        EXPECT_EQ(titre(e), "Premier");
    });
    // The blank boxes were applied while no row was current; had they been written to the first
    // row, its title would be empty.
    EXPECT_EQ(rs().value(0, CatalogueFields::Titre), "Premier");
}

TEST_F(RowEditor, ApplyStoresEveryBoxAndCloseDropsWhatWasNotApplied)
{
    rs().MoveFirst();
    edit(-1, [](frmModif *e) {
        auto *archive = e->findChild<QLineEdit *>("txtNomArchive");
        archive->clear();
        QTest::keyClicks(archive, "CD 2");
        // A null QString goes in, yet the stored field must be empty and not null, which the probe
        // checks at the end.
        e->findChild<QLineEdit *>("txtCommentaire")->setText(QString());
        e->findChild<QComboBox *>("cmbGenre")->setEditText("Chanson française");
        QTest::keyClick(archive, Qt::Key_Return); // "Appliquer*" is the default button
        EXPECT_EQ(box(e, "txtNomArchive"), "CD 2") << "the editor stays on the row";
        // Typed and not applied.
        e->findChild<QLineEdit *>("txtTitre")->setText("Jamais");
        // Escape must close the editor without applying, so "Jamais" reaches neither the record
        // set nor the file.
        QTest::keyClick(e, Qt::Key_Escape);
        EXPECT_FALSE(e->isVisible());
    });
    EXPECT_EQ(gridColumn(CatalogueFields::Nom_Archive).value(0), "CD 2");
    EXPECT_EQ(rs().value(0, CatalogueFields::Genre), "Chanson française");
    EXPECT_EQ(rs().value(0, CatalogueFields::Titre), "Premier");
    CatalogueStore probe;
    ASSERT_TRUE(probe.open(dir.filePath("Trakola.mdb"), CatalogueStore::Access::ReadOnly));
    std::vector<PackedRecord> stored;
    ASSERT_TRUE(probe.selectRecords(RecordFilter::everyRow(), stored));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].field(CatalogueFields::Nom_Archive), "CD 2");
    EXPECT_EQ(stored[0].field(CatalogueFields::Commentaire), "");
    EXPECT_FALSE(stored[0].isNull(CatalogueFields::Commentaire)) << "an emptied box stores the empty text";
    EXPECT_EQ(stored[0].field(CatalogueFields::Titre), "Premier");
}

// The genre box is free text: what is typed is stored as typed, Enter applies it, and the opened
// list highlights the entry equal to the text (none for a name outside the genre table).
TEST_F(RowEditor, GenreBoxStoresTheTextAsTypedAndEnterAppliesIt)
{
    struct Case {
        const char *typed;
        bool enter; // Enter in the box, else "Appliquer*"
    };
    // "rock" must not be corrected to the table's "Rock", nor "Ja" completed to "Jazz", as a combo
    // box completer could do. All cases write to the same row, so the last one, "Jazz", is what
    // the file holds afterwards.
    const Case cases[] = {
        {"Electro", true}, {"Electro", false}, {"rock", true}, {"rock", false}, {"Ja", true}, {"Jazz", true},
    };
    rs().MoveFirst();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.enter ? " + Enter" : " + Appliquer*"));
        edit(-1, [&](frmModif *e) {
            auto *genre = e->findChild<QComboBox *>("cmbGenre");
            genre->setFocus();
            genre->clearEditText();
            QTest::keyClicks(genre, c.typed);
            EXPECT_EQ(genre->currentText(), c.typed);
            if (c.enter)
                QTest::keyClick(genre, Qt::Key_Return);
            else
                click(e, "btnAppliquer");
            EXPECT_EQ(genre->currentText(), c.typed);
            EXPECT_TRUE(e->isVisible());
        });
        EXPECT_EQ(rs().value(0, CatalogueFields::Genre), c.typed);
    }
    CatalogueStore probe;
    ASSERT_TRUE(probe.open(dir.filePath("Trakola.mdb"), CatalogueStore::Access::ReadOnly));
    std::vector<PackedRecord> stored;
    ASSERT_TRUE(probe.selectRecords(RecordFilter::everyRow(), stored));
    EXPECT_EQ(stored[0].field(CatalogueFields::Genre), "Jazz");

    // Pairs of box text and highlighted entry. The match is exact, so "jazz" highlights nothing;
    // an invalid index then yields an empty string. Nothing is applied in this dialog, so the
    // stored genre does not change.
    const std::pair<const char *, const char *> highlighted[] = {
        {"Other", "Other"}, {"Jazz", "Jazz"}, {"jazz", ""}, {"Electro", ""}, {"Blues", "Blues"}};
    edit(-1, [&](frmModif *e) {
        auto *genre = e->findChild<QComboBox *>("cmbGenre");
        for (const auto &[text, entry] : highlighted) {
            genre->setEditText(text);
            genre->showPopup();
            EXPECT_EQ(genre->view()->currentIndex().data().toString(), QString::fromUtf8(entry)) << text;
            genre->hidePopup();
            EXPECT_EQ(genre->currentText(), text);
        }
    });
}

// A genre outside the table ("Électro-Pop", or "rock" where the table has "Rock"): opening the list
// and pressing Enter without choosing an entry closes the list and keeps the text, which
// "Appliquer*" then stores; an entry chosen with the arrow keys still replaces it.
TEST_F(RowEditor, EnterOnTheOpenedGenreListWithoutAChoiceKeepsTheText)
{
    struct Case {
        const char *genre;
        bool choose; // Down before Enter
    };
    const Case cases[] = {{"Électro-Pop", false}, {"rock", false}, {"Électro-Pop", true}};
    rs().MoveFirst();
    for (const Case &c : cases) {
        const QString genreText = QString::fromUtf8(c.genre);
        SCOPED_TRACE(std::string(c.genre) + (c.choose ? " + Down" : ""));
        // Stored through the record set before the editor opens, so the box receives the genre as
        // a loaded value and not as typed text.
        ASSERT_TRUE(rs().SetField(CatalogueFields::Genre, genreText));
        ASSERT_TRUE(rs().Update());
        QString chosen;
        edit(-1, [&](frmModif *e) {
            auto *genre = e->findChild<QComboBox *>("cmbGenre");
            ASSERT_EQ(genre->currentText(), genreText);
            genre->setFocus();
            QTest::keyClick(genre, Qt::Key_F4); // opens the list
            QAbstractItemView *list = genre->view();
            ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
            if (c.choose) {
                QTest::keyClick(list, Qt::Key_Down);
                // Read from the list before Enter closes it, so the test does not depend on which
                // entry Down reaches.
                chosen = list->currentIndex().data().toString();
                ASSERT_FALSE(chosen.isEmpty());
            }
            QTest::keyClick(list, Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }));
            EXPECT_EQ(genre->currentText(), c.choose ? chosen : genreText);
            click(e, "btnAppliquer");
        });
        const QString expected = c.choose ? chosen : genreText;
        EXPECT_EQ(rs().value(0, CatalogueFields::Genre), expected);
        // Reads the column straight from the file with SQL; the first row by Compteur is the one
        // edited.
        SqlProbe probe(dir.filePath("Trakola.mdb"));
        EXPECT_EQ(probe.column("SELECT Genre FROM ListeMP3 ORDER BY Compteur LIMIT 1"),
                  QStringList{expected});
    }
}

TEST_F(RowEditor, YearBoxTakesOnlyFourDigits)
{
    rs().MoveFirst();
    edit(-1, [](frmModif *e) {
        auto *year = e->findChild<QLineEdit *>(QStringLiteral("txtAnnée"));
        ASSERT_NE(year, nullptr);
        year->clear();
        // The letters and the dash are refused, leaving 1, 9, 9, 9, 5; the fifth digit exceeds the
        // limit, so the box holds "1999".
        QTest::keyClicks(year, "a-19x995");
        EXPECT_EQ(year->text(), "1999");
        QTest::keyClick(year, Qt::Key_Backspace);
        EXPECT_EQ(year->text(), "199");
        auto *titre = e->findChild<QLineEdit *>("txtTitre");
        titre->clear();
        // 35 characters typed, 30 kept: the title box stops at its typing limit.
        QTest::keyClicks(titre, QString(35, QLatin1Char('t')));
        EXPECT_EQ(titre->text().size(), 30);
    });
}

} // namespace

namespace
{

// A stored title of 5 MB and a genre of 1 MB: the boxes show their limit plus a margin, a notice says
// why, and the stored texts stay whole unless their box is edited. The grid cells hold what a cell
// can show.
TEST_F(RowEditor, ATextLongerThanItsBoxShowsIsShownCutAndKeptUnlessEdited)
{
    // Two runs of 1,310,720 characters make 2,621,440 in all, which is 5 MB at two bytes per
    // QString character.
    const QString huge =
        QString(5 * 1024 * 1024 / 4, QChar(0x00E9)) + QString(5 * 1024 * 1024 / 4, QLatin1Char('x'));
    const QString genre(1024 * 1024, QLatin1Char('g'));
    rs().MoveFirst();
    ASSERT_TRUE(rs().SetField(CatalogueFields::Titre, huge));
    ASSERT_TRUE(rs().SetField(CatalogueFields::Genre, genre));
    ASSERT_TRUE(rs().Update()) << qPrintable(rs().lastError());
    EXPECT_LE(bui->DataGrid1->model()->index(0, CatalogueFields::Titre).data().toString().size(),
              PackedRecord::ShownCharacters);
    edit(-1, [this, &huge](frmModif *e) {
        auto *title = e->findChild<QLineEdit *>("txtTitre");
        const int limit = 30; // the typing limit of the title box
        EXPECT_LE(title->text().size(), limit + frmModif::ShownMargin);
        // The cut keeps the beginning of the stored text and adds nothing to it, such as an
        // ellipsis.
        EXPECT_TRUE(huge.startsWith(title->text()));
        EXPECT_LE(e->findChild<QComboBox *>("cmbGenre")->currentText().size(), frmModif::ShownMargin);
        auto *notice = e->findChild<QLabel *>("lblTexteLong");
        ASSERT_NE(notice, nullptr);
        EXPECT_TRUE(notice->isVisible());
        EXPECT_EQ(notice->text(),
                  "Le texte enregistré de « Titre », « Genre » est plus long que ce que la case "
                  "montre : il est gardé tel quel tant que vous ne modifiez pas cette case.");
        EXPECT_LE(notice->geometry().bottom(), e->height()) << "the notice shows inside the window";
        // Another box edited and applied: the long texts stay as stored.
        e->findChild<QLineEdit *>("txtNomArchive")->setText("CD 9");
        // Writing every box back blindly would replace the long title and genre with their cut
        // versions; an untouched box must leave its field alone.
        e->apply();
        EXPECT_EQ(rs().value(0, CatalogueFields::Nom_Archive), "CD 9");
        EXPECT_EQ(rs().value(0, CatalogueFields::Titre), huge);
        // The title box edited: what it holds is stored.
        title->setText("Court");
        e->apply();
        EXPECT_EQ(rs().value(0, CatalogueFields::Titre), "Court");
        // The title now fits its box, so the notice stops naming it as soon as it is applied.
        EXPECT_EQ(notice->text().contains("Titre"), false);
        e->next();
        EXPECT_FALSE(notice->isVisible()) << "a row of short texts has no notice";
    });
    CatalogueStore probe;
    ASSERT_TRUE(probe.open(dir.filePath("Trakola.mdb"), CatalogueStore::Access::ReadOnly));
    std::vector<PackedRecord> stored;
    ASSERT_TRUE(probe.selectRecords(RecordFilter::everyRow(), stored));
    EXPECT_EQ(stored[0].field(CatalogueFields::Titre), "Court");
    // The genre was cut on screen through two calls to apply() and must still be stored with all
    // its 1,048,576 characters.
    EXPECT_EQ(stored[0].field(CatalogueFields::Genre), genre);
}

} // namespace
