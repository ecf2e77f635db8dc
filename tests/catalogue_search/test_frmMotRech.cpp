// The search engine window: its opening state, its columns and widths, the search on every change of
// the text, the jump commands into the catalogue window and the row editor.
#include "SearchWindowFixture.h"

#include "CatalogueWindowRules.h"
#include "DataE1.h"
#include "RecordFilling.h"
#include "SqlProbe.h"
#include "TempCatalogue.h"
#include "frmModif.h"

#include <QFile>
#include <QLineEdit>

namespace
{
// The titles come in near pairs so that a rule applied too loosely shows up as an extra row: "aza"
// must stay out of "a*z", "abbc" out of "a_c", and "Zabba" out of a plain "abba". Adding a title
// here changes the row counts that several tests below expect.
const QStringList Titles = {
    "abba gold",
    "ABBA Live",
    "Zabba",
    "Mamma abba",
    "az",
    "azz",
    "aza",
    "L'amour",
    "l'Aube",
    "a_c",
    "abc",
    "abbc",
    "Été indien",
    QStringLiteral("E\u0301te\u0301 85"), // decomposed accents
    "Straße",
};
// Headers of columns 1 to 17 of the result list, in column order. Column 0 carries the chosen
// field and column 18 "Compteur", so UserHeaders[i] belongs to column i + 1.
const QStringList UserHeaders = {
    "Titre",   "Artiste", "Album", "Année", "Genre", "Commentaire", "Nom du fichier", "Nom de l'archive",
    "Taille",  "Durée",   "Type",  "Débit", "Mode",  "CRC",         "Copyright",      "Original",
    "Emphasis"};

// Writes one line of quoted values separated by commas and ended by CRLF, for example
// "2000","2000". Opening with WriteOnly truncates, so a second call replaces the first content,
// and the file is closed when f goes out of scope, before the window reads it. A quote inside a
// value would not be escaped.
void writeOptions(const QString &path, const QStringList &values)
{
    QFile f(path);
    // A failing ASSERT returns from this helper and not from the calling test, which goes on with
    // the failure recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QStringList quoted;
    for (const QString &v : values)
        quoted << QLatin1Char('"') + v + QLatin1Char('"');
    f.write((quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8());
}
} // namespace

class SearchWindow : public SearchWindowFixture
{
protected:
    // Stores 16 records for the tests of this class: the 15 titles plus one without a title, which
    // must not turn up even in a search that lists all titles.
    void SetUp() override
    {
        SearchWindowFixture::SetUp();
        QStringList titles = Titles;
        titles.append(QString()); // a row without a title
        storeTitles(titles);
    }
};

TEST_F(SearchWindow, OpensOnTheTitleFieldWithAnEmptyList)
{
    openSearch();
    EXPECT_EQ(search->windowTitle(), QStringLiteral("Trakola - Moteur de Recherche"));
    EXPECT_EQ(search->minimumSize(), search->maximumSize()); // fixed border
    EXPECT_EQ(search->size(), QSize(600, 400));
    EXPECT_EQ(sui->lblSearch->text(), QStringLiteral("Recherche :"));
    EXPECT_EQ(sui->lblDans->text(), QStringLiteral("Dans :"));
    EXPECT_EQ(sui->txtSearch->text(), QString());
    EXPECT_EQ(sui->txtSearch->maxLength(), 200);
    EXPECT_EQ(sui->lblInfo->text(), QStringLiteral("0 MP3 trouvé"));
    EXPECT_EQ(results()->rowCount(), 0);
    // The second argument is the state expected, so a true result here means that the jump
    // commands are disabled.
    EXPECT_TRUE(jumpCommandsEnabled(search.get(), false));
    EXPECT_TRUE(sui->btnFermer->isEnabled());
    EXPECT_EQ(search->engine().compteurChoisi(), 0);
    EXPECT_EQ(search->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(search->font().pixelSize(), 11);

    QStringList entries;
    for (int i = 0; i < sui->cmbColonne->count(); ++i)
        entries << sui->cmbColonne->itemText(i);
    // These names are not all the column headers: the list says "Nom_Fichier", "Nom_Archive" and
    // "Debit" where the columns say "Nom du fichier", "Nom de l'archive" and "Débit".
    EXPECT_EQ(entries, (QStringList{"Titre", "Artiste", "Album", "Année", "Genre", "Commentaire",
                                    "Nom_Fichier", "Nom_Archive", "Taille", "Durée", "Type", "Debit", "Mode",
                                    "CRC", "Copyright", "Original", "Emphasis"}));
    EXPECT_FALSE(sui->cmbColonne->isEditable());
    EXPECT_EQ(sui->cmbColonne->currentText(), QStringLiteral("Titre"));

    const QStringList tips = {sui->btnAtteindre->toolTip(), sui->btnModifBase->toolTip(),
                              sui->btnFermer->toolTip()};
    EXPECT_EQ(tips, (QStringList{"Affiche la ligne sélectionnée dans la base",
                                 "Modifie les champs de la ligne sélectionnée dans la base",
                                 "Ferme le moteur de recherche"}));
}

TEST_F(SearchWindow, ColumnsFollowTheChosenFieldAndHideItsOwnColumn)
{
    openSearch();
    QTreeView *list = sui->lsvResult;
    const QAbstractItemModel *m = list->model();
    ASSERT_EQ(m->columnCount(), 19);
    for (int entry = 0; entry < sui->cmbColonne->count(); ++entry) {
        const QString field = sui->cmbColonne->itemText(entry);
        sui->cmbColonne->setCurrentIndex(entry);
        // Qt sends activated for a choice made by the user and not for setCurrentIndex, so the
        // test has to emit it for the window to react.
        emit sui->cmbColonne->activated(entry);
        QStringList headers;
        for (int c = 0; c < m->columnCount(); ++c)
            headers << m->headerData(c, Qt::Horizontal).toString();
        // One header for the chosen field, 17 fixed ones and "Compteur" make the 19 columns. The
        // first takes the wording of the combo box entry, not that of the fixed column.
        EXPECT_EQ(headers, QStringList{field} + UserHeaders + QStringList{"Compteur"}) << qPrintable(field);
        EXPECT_EQ(list->columnWidth(0), 150) << qPrintable(field);
        EXPECT_FALSE(list->isColumnHidden(0));
        EXPECT_TRUE(list->isColumnHidden(18)) << qPrintable(field);
        // Entry 0 of the combo box is column 1, hence entry + 1: choosing "Artiste", entry 1,
        // hides column 2 because column 0 already shows that field. Going through all 17 columns
        // also proves that the column hidden by the previous choice is shown again.
        for (int c = 1; c <= 17; ++c)
            EXPECT_EQ(list->isColumnHidden(c), c == entry + 1) << qPrintable(field) << " column " << c;
    }
    // The two fields whose header and list entry differ.
    sui->cmbColonne->setCurrentIndex(11);
    emit sui->cmbColonne->activated(11);
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Debit"));
    EXPECT_EQ(m->headerData(12, Qt::Horizontal).toString(), QStringLiteral("Débit"));
    EXPECT_TRUE(list->isColumnHidden(12));
    EXPECT_FALSE(list->isColumnHidden(1)); // "Titre" shows again
    // The search now runs on the bit rate, not on the title. Column 12 is hidden in the view, yet
    // the model still fills it with the same value as column 0.
    type(QStringLiteral("96"));
    EXPECT_EQ(column(0), QStringList{"96kbit"});
    EXPECT_EQ(column(12), QStringList{"96kbit"});
    EXPECT_EQ(column(1), QStringList{"Zabba"});
}

TEST_F(SearchWindow, WidthsComeFromTheOptionsFileDividedByTen)
{
    // One value for each of the columns 1 to 17: 2000 gives 200 pixels. Column 0 has no value in
    // the file and keeps its 150 pixels.
    writeOptions(dir.filePath(QStringLiteral("Trakola.opt")), QStringList(17, QStringLiteral("2000")));
    openSearch();
    QTreeView *list = sui->lsvResult;
    EXPECT_EQ(list->columnWidth(0), 150);
    // Starts at 2 because column 1, "Titre", is the chosen field and hidden, and Qt reports a
    // width of 0 for a hidden column.
    for (int c = 2; c <= 17; ++c)
        EXPECT_EQ(list->columnWidth(c), 200) << "column " << c;
    EXPECT_TRUE(list->isColumnHidden(1));
    EXPECT_TRUE(list->isColumnHidden(18));

    // The file is read again at each choice: 1234 gives 123.4 pixels; 0 hides a column.
    QStringList values(17, QStringLiteral("1234"));
    // Value i sets column i + 1, so values[2] is the width of column 3, "Album".
    values[2] = QStringLiteral("0");
    writeOptions(dir.filePath(QStringLiteral("Trakola.opt")), values);
    sui->cmbColonne->setCurrentIndex(1);
    emit sui->cmbColonne->activated(1);
    // The fraction is dropped: 123.4 becomes 123. Column 1 is visible again because "Artiste" has
    // replaced "Titre" as the chosen field.
    EXPECT_EQ(list->columnWidth(1), 123);
    EXPECT_TRUE(list->isColumnHidden(2)); // the chosen "Artiste"
    EXPECT_TRUE(list->isColumnHidden(3)); // width 0
    EXPECT_EQ(list->columnWidth(17), 123);
    EXPECT_EQ(list->columnWidth(0), 150);
}

// The window works on what it is given: a catalogue file, its record set and an options file, none
// of them the program folder's.
TEST_F(SearchWindow, SearchesTheCatalogueAndOptionsFileItIsGiven)
{
    // A decoy in the fixture's own catalogue: if the window searched that file instead of the one
    // it is given, "*" would list this title.
    storeTitles({QStringLiteral("Du dossier du programme")});
    const QString other = copyEmptyCatalogue(dir, QStringLiteral("Autre.mdb"));
    ASSERT_FALSE(other.isEmpty());
    // Declared before the window, so it is destroyed after it; the window moves this object's
    // record set, as the check after goToRow shows.
    DataE1 data;
    data.setConnectionString(other);
    ASSERT_TRUE(data.openRecordSet()) << data.errorText().toStdString();
    for (const char *title : {"Autre un", "Autre deux"}) {
        PackedRecord::Values v;
        v[size_t(CatalogueFields::Titre)] = QString::fromUtf8(title);
        fillRecord(data.rsListeMP3(), v);
    }
    ASSERT_TRUE(data.rsListeMP3().Update());
    const QString widths = dir.filePath(QStringLiteral("largeurs.opt"));
    writeOptions(widths, QStringList(17, QStringLiteral("2000")));

    frmMotRech window(data.rsListeMP3(), other, widths);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.form()->lsvResult->columnWidth(2), 200);
    type(QStringLiteral("*"), &window);
    // The titles were stored as "un" then "deux" and are listed in alphabetical order. Row 1 of
    // the list is therefore the first record stored, and a jump that took the list row for the
    // record's position would land on "Autre deux".
    EXPECT_EQ(column(&window, 1), QStringList({"Autre deux", "Autre un"}));
    clickRow(&window, 1);
    window.goToRow();
    EXPECT_EQ(data.rsListeMP3().Field(CatalogueFields::Titre), QStringLiteral("Autre un"));
    data.close();
}

TEST_F(SearchWindow, TypedTextsListTheMatchingRecordsInOrder)
{
    openSearch();
    struct Case {
        const char *typed;
        QStringList titles; // in list order
    };
    // Without "*" the text must begin the title; a leading "*" frees the start, and the end is
    // then fixed unless another "*" follows. Case is ignored in matching and in sorting, so
    // "L'amour" precedes "l'Aube". "STRASSE" finds nothing because "ß" is not taken as "ss".
    const Case cases[] = {
        // The examples of the typing rules.
        {"abba", {"abba gold", "ABBA Live"}},
        {"*abba", {"Mamma abba", "Zabba"}},
        {"*abba*", {"abba gold", "ABBA Live", "Mamma abba", "Zabba"}},
        {"a*z", {"az", "azz"}},
        // A quote is a plain character; "_" stands for one character.
        {"l'a", {"L'amour", "l'Aube"}},
        {"a_c", {"a_c", "abc"}},
        // Accents in either case and either form, typed or stored.
        {"été", {QStringLiteral("E\u0301te\u0301 85"), "Été indien"}},
        {"E\u0301TE\u0301 i", {"Été indien"}},
        {"STRASSE", {}},
        {"straße", {"Straße"}},
    };
    for (const Case &c : cases) {
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(column(0), c.titles) << c.typed;
        EXPECT_EQ(sui->lblInfo->text(), QStringLiteral("%1 MP3 trouvés").arg(c.titles.size())) << c.typed;
    }

    // Spaces only: every record with a title.
    type(QStringLiteral("  "));
    // 15 rows out of the 16 records stored: the record without a title stays out although the text
    // sets no condition on the letters.
    EXPECT_EQ(results()->rowCount(), Titles.size());
    EXPECT_FALSE(column(0).contains(QString()));
}

// A stored value holding the dotless ı is found by typing it, key by key, in any case.
TEST_F(SearchWindow, TypingAValueWithTheDotlessIFindsItInEveryCase)
{
    storeTitles({"Şımarık", "ŞIMARIK", "şımarık tarkan", "Işık", "İz"});
    openSearch();
    const std::pair<const char *, int> cases[] = {
        {"Şımarık", 3}, {"ŞIMARIK", 3}, {"şı", 3}, {"ışık", 1}, {"IŞIK", 1}, {"iz", 1}, {"ız", 1},
    };
    for (const auto &[typed, found] : cases) {
        type(QString::fromUtf8(typed));
        EXPECT_EQ(results()->rowCount(), found) << typed;
        EXPECT_EQ(sui->lblInfo->text(), QStringLiteral("%1 MP3 trouvés").arg(found)) << typed;
    }
}

TEST_F(SearchWindow, CounterSaysHowManyWereFoundInThePlural)
{
    openSearch();
    type(QStringLiteral("zab"));
    // After a search the label uses the plural whatever the number, even 1 or 0. The singular "0
    // MP3 trouvé" belongs to an empty text field, so the two wordings tell "nothing found" from
    // "nothing searched".
    EXPECT_EQ(sui->lblInfo->text(), QStringLiteral("1 MP3 trouvés"));
    EXPECT_EQ(column(0), QStringList{"Zabba"});
    type(QStringLiteral("qqq"));
    EXPECT_EQ(sui->lblInfo->text(), QStringLiteral("0 MP3 trouvés"));
    EXPECT_EQ(results()->rowCount(), 0);
    type(QStringLiteral("a"));
    EXPECT_GT(results()->rowCount(), 1);
    sui->txtSearch->clear();
    waitForSearch();
    EXPECT_EQ(sui->lblInfo->text(), QStringLiteral("0 MP3 trouvé"));
    EXPECT_EQ(results()->rowCount(), 0);
}

TEST_F(SearchWindow, RowsShowEveryFieldAndAreKeyedByTheirRecordNumber)
{
    openSearch();
    type(QStringLiteral("mamma"));
    ASSERT_EQ(results()->rowCount(), 1);
    const qint64 compteur = results()->compteurAt(0);
    rs().MoveFirst();
    ASSERT_TRUE(rs().findCompteur(compteur));
    // The key is the letter K followed by the Compteur, so record 12 has the key "K12" wherever it
    // stands in the list.
    EXPECT_EQ(results()->key(0), QStringLiteral("K%1").arg(compteur));
    EXPECT_EQ(results()->index(0, 0).data(KeywordResultModel::KeyRole).toString(),
              QStringLiteral("K%1").arg(compteur));
    EXPECT_EQ(column(18), QStringList{QString::number(compteur)});
    // Column c shows userFields[c - 1], since column 0 repeats the chosen field. The values are
    // compared with the record that findCompteur has just made current in the record set.
    for (int c = 1; c <= 17; ++c)
        EXPECT_EQ(column(c), QStringList{rs().Field(CatalogueFields::userFields[size_t(c - 1)])})
            << "column " << c;
    EXPECT_EQ(column(2), QStringList{"Artiste de Mamma abba"});
    EXPECT_EQ(column(3), QStringList{QString()}); // Album: NULL
}

TEST_F(SearchWindow, JumpCommandsFollowClicksAndTheRuleOfTheSearch)
{
    openSearch();
    // typeKeys adds keys to the text and returns without waiting, unlike type, which replaces the
    // text and waits for the answer. Both steps matter here, because the state of the commands
    // depends on the list left by the search before.
    typeKeys(sui->txtSearch, QStringLiteral("a"));
    waitForSearch();
    // The list was empty before this search.
    EXPECT_TRUE(jumpCommandsEnabled(search.get(), false));
    typeKeys(sui->txtSearch, QStringLiteral("b"));
    waitForSearch();
    // It held rows before this one: enabled although no row was clicked.
    EXPECT_TRUE(jumpCommandsEnabled(search.get(), true));
    EXPECT_EQ(search->engine().compteurChoisi(), 0);

    clickRow(search.get(), 1);
    EXPECT_EQ(search->engine().compteurChoisi(), results()->compteurAt(1));
    EXPECT_TRUE(jumpCommandsEnabled(search.get(), true));
    const qint64 chosen = search->engine().compteurChoisi();

    // A new search keeps CompteurChoisi; one that finds nothing after a list of rows still enables
    // the commands, the next one does not.
    typeKeys(sui->txtSearch, QStringLiteral("q"));
    waitForSearch();
    // The last record clicked stays chosen although the new list is empty and no longer shows it.
    EXPECT_EQ(search->engine().compteurChoisi(), chosen);
    EXPECT_EQ(results()->rowCount(), 0);
    EXPECT_TRUE(jumpCommandsEnabled(search.get(), true));
    QTest::keyClick(sui->txtSearch, Qt::Key_Backspace);
    waitForSearch();
    EXPECT_TRUE(jumpCommandsEnabled(search.get(), false));
    // "ab" finds "abba gold", "ABBA Live", "abbc" and "abc", yet the commands are disabled because
    // the list before it, for "abq", was empty. The rule looks at the previous list and not at the
    // new one.
    EXPECT_EQ(results()->rowCount(), 4);

    // Choosing a field empties the text and the list; the emptied text disables the commands.
    typeKeys(sui->txtSearch, QStringLiteral("b"));
    waitForSearch();
    ASSERT_TRUE(jumpCommandsEnabled(search.get(), true));
    sui->cmbColonne->setCurrentIndex(1);
    emit sui->cmbColonne->activated(1);
    EXPECT_EQ(sui->txtSearch->text(), QString());
    EXPECT_EQ(results()->rowCount(), 0);
    EXPECT_EQ(sui->lblInfo->text(), QStringLiteral("0 MP3 trouvé"));
    EXPECT_TRUE(jumpCommandsEnabled(search.get(), false));
}

// The jump commands end the same whether the text is typed fast (every key before any search has
// answered) or slowly (each search answered before the next key): they follow what the previous
// text finds.
TEST_F(SearchWindow, JumpCommandsEndTheSameWhateverTheTypingSpeed)
{
    openSearch();
    struct Case {
        const char *typed;
        bool enabled; // after the last key
    };
    // It is the text one key before that decides, not any earlier one: for "*abb", the text "*a"
    // finds "Zabba" but "*ab" finds nothing, so the commands end disabled. In fast typing the
    // displayed list cannot tell this, as no search has answered yet.
    const Case cases[] = {
        {"ab", true},     // "a" finds rows
        {"qa", false},    // "q" finds none
        {"*abba*", true}, // "*abba" finds rows
        {"*abb", false},  // "*ab" finds none
        {"abq", true},    // "ab" finds rows, "abq" none
        {"abqz", false},  // "abq" finds none
    };
    for (const Case &c : cases) {
        for (bool fast : {true, false}) {
            SCOPED_TRACE(std::string(c.typed) + (fast ? " typed fast" : " typed slowly"));
            // Each run starts from an empty text and an empty list, so the state left by the run
            // before cannot influence it.
            sui->txtSearch->clear();
            waitForSearch();
            const QString typed = QString::fromUtf8(c.typed);
            for (QChar key : typed) {
                typeKeys(sui->txtSearch, QString(key));
                if (!fast)
                    waitForSearch();
            }
            waitForSearch();
            EXPECT_TRUE(jumpCommandsEnabled(search.get(), c.enabled));
        }
    }
}

TEST_F(SearchWindow, NewerTextAbandonsTheRunningFill)
{
    openSearch();
    KeywordEngine &engine = search->engine();
    engine.setRowsPerSlice(1); // the event loop runs after every row
    QSignalSpy counter(&engine, &KeywordEngine::counterTextChanged);
    // Runs act on the turn of the event loop after the fill has put `rows` rows in the list, the
    // fill still running; reports whether it did.
    bool duringFill = false;
    // rows, act and once are copied into the slot because it runs after whenRows has returned;
    // duringFill and engine are taken by reference and live as long as the test.
    auto whenRows = [&](int rows, std::function<void()> act) {
        duringFill = false;
        auto *once = new QObject(search.get());
        QObject::connect(results(), &QAbstractItemModel::rowsInserted, once, [&, rows, act, once] {
            // Rows arrive one at a time, so the count passes through the wanted number on its way
            // up and no insertion is skipped.
            if (results()->rowCount() != rows)
                return;
            // once is the connection's context object: deleting it cuts the connection, so the
            // later rows of this fill, or of the next search, do not run act again.
            delete once;
            // Waits for the next turn of the event loop, so that act does not change the list from
            // within its own rowsInserted signal but between two slices, as a real key press
            // would.
            QTimer::singleShot(0, search.get(), [&, act] {
                // Read before act, which replaces the fill that is being tested.
                duringFill = engine.isFilling();
                act();
            });
        });
    };

    whenRows(3, [&] { typeKeys(sui->txtSearch, QStringLiteral("bb")); });
    typeKeys(sui->txtSearch, QStringLiteral("a"));
    waitForSearch();
    // Guards the test itself: "a" finds 8 titles, so at 3 rows the fill must still be running. If
    // it had ended, the checks below would pass without proving anything.
    ASSERT_TRUE(duringFill);
    EXPECT_EQ(sui->txtSearch->text(), QStringLiteral("abb"));
    EXPECT_EQ(column(0), (QStringList{"abba gold", "ABBA Live", "abbc"}));
    EXPECT_EQ(sui->lblInfo->text(), QStringLiteral("3 MP3 trouvés"));
    // Only the latest search reached the counter, and nothing of an older fill comes afterwards.
    ASSERT_EQ(counter.count(), 1);
    EXPECT_EQ(counter.at(0).at(0).toString(), QStringLiteral("3 MP3 trouvés"));
    // Gives a slice left over from the abandoned fill its chance to run; it would add rows to the
    // three already listed.
    QCoreApplication::processEvents();
    EXPECT_EQ(results()->rowCount(), 3);

    // Emptying the text during a fill leaves an empty list.
    whenRows(2, [&] { sui->txtSearch->clear(); });
    // Leaves "ab", which finds 4 titles, so that the text is emptied when half of them are in the
    // list.
    QTest::keyClick(sui->txtSearch, Qt::Key_Backspace);
    waitForSearch();
    ASSERT_TRUE(duringFill);
    EXPECT_EQ(results()->rowCount(), 0);
    EXPECT_EQ(sui->lblInfo->text(), QStringLiteral("0 MP3 trouvé"));
    QCoreApplication::processEvents();
    EXPECT_EQ(results()->rowCount(), 0);
}

TEST_F(SearchWindow, AFailingQueryShowsNothingStale)
{
    openSearch();
    type(QStringLiteral("ab"));
    ASSERT_GT(results()->rowCount(), 0);
    {
        // The table is renamed through a second connection while the window is open, so the next
        // query fails; the inner block ends the probe before the search starts.
        SqlProbe probe(dir.filePath(QStringLiteral("Trakola.mdb")));
        ASSERT_TRUE(probe.exec(QStringLiteral("ALTER TABLE ListeMP3 RENAME TO Autre")));
    }
    typeKeys(sui->txtSearch, QStringLiteral("b"));
    waitForSearch();
    EXPECT_EQ(results()->rowCount(), 0);
    // A failed query reads like one that found nothing: the rows of "ab" are gone, the counter
    // shows zero in the plural, and no message box appears.
    EXPECT_EQ(sui->lblInfo->text(), QStringLiteral("0 MP3 trouvés"));
    EXPECT_TRUE(recorder.boxes.isEmpty());
}

TEST_F(SearchWindow, ALockedCatalogueKeepsTheWindowAnsweringAndShowsNothingStale)
{
    openSearch();
    type(QStringLiteral("ab"));
    ASSERT_EQ(results()->rowCount(), 4);
    // Stays alive until the end of the test, because the exclusive lock lasts as long as its
    // transaction, up to the ROLLBACK below.
    SqlProbe other(dir.filePath(QStringLiteral("Trakola.mdb")));
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // The query waits for the file on its own thread: the list empties at once and the window
    // takes the next key meanwhile.
    typeKeys(sui->txtSearch, QStringLiteral("b"));
    EXPECT_EQ(results()->rowCount(), 0);
    EXPECT_TRUE(search->engine().isBusy());
    typeKeys(sui->txtSearch, QStringLiteral("c"));
    EXPECT_EQ(sui->txtSearch->text(), QStringLiteral("abbc"));
    waitForSearch(); // the store gives up after its busy timeout
    EXPECT_EQ(results()->rowCount(), 0);
    EXPECT_EQ(sui->lblInfo->text(), QStringLiteral("0 MP3 trouvés"));
    EXPECT_TRUE(recorder.boxes.isEmpty());

    ASSERT_TRUE(other.exec(QStringLiteral("ROLLBACK")));
    QTest::keyClick(sui->txtSearch, Qt::Key_Backspace);
    waitForSearch();
    // The failed searches leave no lasting damage: once the lock is gone, the next change of the
    // text, "abb", is answered normally.
    EXPECT_EQ(column(0), (QStringList{"abba gold", "ABBA Live", "abbc"}));
}

TEST_F(SearchWindow, WithoutACatalogueFileNothingIsFound)
{
    // Must come before openSearch, so that the engine finds no file to open. The window still
    // opens and answers each text with zero rows.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("Trakola.mdb"))));
    openSearch();
    EXPECT_FALSE(search->engine().isOpen());
    type(QStringLiteral("a"));
    EXPECT_EQ(results()->rowCount(), 0);
    EXPECT_EQ(sui->lblInfo->text(), QStringLiteral("0 MP3 trouvés"));
    EXPECT_TRUE(recorder.boxes.isEmpty());
}

TEST_F(SearchWindow, FermerAndEscapeCloseTheWindow)
{
    for (bool escape : {false, true}) {
        openSearch();
        if (escape)
            QTest::keyClick(sui->txtSearch, Qt::Key_Escape);
        else
            QTest::mouseClick(sui->btnFermer, Qt::LeftButton);
        EXPECT_FALSE(search->isVisible()) << escape;
        EXPECT_EQ(search->result(), QDialog::Rejected);
    }
}

// ---------------------------------------------------------------------------------------------
// From the catalogue window

class SearchFromCatalogue : public SearchWindow
{
protected:
    // Opens the search engine with "Rechercher" and runs act in it; returns when it has closed.
    void runSearch(std::function<void(frmMotRech *)> act, bool fromMenu = false)
    {
        // Without this flag, a window that never opened would leave the expectations inside act
        // unexecuted and the test would pass.
        bool ran = false;
        // Registered before the click, because the click does not return until the search window
        // has closed.
        onNext<frmMotRech>([&](frmMotRech *s) {
            ran = true;
            act(s);
            // The click would not return if act left the window open. This also covers an ASSERT
            // that fails in act: it returns from act alone, and the window is still closed here.
            if (s->isVisible())
                s->reject();
        });
        if (fromMenu)
            bui->mnuRecherche->trigger();
        else
            QTest::mouseClick(bui->btnRecherche, Qt::LeftButton);
        EXPECT_TRUE(ran);
        EXPECT_EQ(base->findChild<frmMotRech *>(), nullptr); // unloaded
    }
    // The catalogue grid's current row and the record set's current record.
    qint64 currentCompteur() { return rs().currentRow() < 0 ? 0 : rs().compteurAt(rs().currentRow()); }
    // An invalid index has row -1, the same value as the record set's currentRow when there is no
    // current record, so the two can be compared directly.
    int gridRow() const { return bui->DataGrid1->currentIndex().row(); }
};

TEST_F(SearchFromCatalogue, AtteindreAndDoubleClickMakeTheRecordCurrentInTheGrid)
{
    ASSERT_NE(openBase(), nullptr);
    struct Case {
        const char *how;
        bool fromMenu;
    };
    for (const Case &c : {Case{"button", false}, Case{"double click", true}}) {
        // Both rounds start from the first record, so that the position left by the previous jump
        // cannot pass for the result of this one.
        rs().MoveFirst();
        qint64 chosen = 0;
        runSearch(
            [&](frmMotRech *s) {
                type(QStringLiteral("*abba"), s);
                ASSERT_EQ(column(s, 0), (QStringList{"Mamma abba", "Zabba"}));
                if (std::string(c.how) == "button") {
                    clickRow(s, 1);
                    chosen = s->engine().compteurChoisi();
                    QTest::mouseClick(s->form()->btnAtteindre, Qt::LeftButton);
                } else {
                    // The double click chooses the row and closes the window in one go. The engine
                    // can still be read on the next line, as the window is unloaded only when
                    // runSearch comes to its end.
                    clickRow(s, 0, true);
                    chosen = s->engine().compteurChoisi();
                }
                EXPECT_FALSE(s->isVisible()) << c.how;
            },
            c.fromMenu);
        ASSERT_NE(chosen, 0) << c.how;
        EXPECT_EQ(currentCompteur(), chosen) << c.how;
        EXPECT_EQ(rs().Field(CatalogueFields::Titre),
                  c.fromMenu ? QStringLiteral("Mamma abba") : QStringLiteral("Zabba"));
        EXPECT_EQ(gridRow(), rs().currentRow()) << c.how;
    }
}

TEST_F(SearchFromCatalogue, ModifierOpensTheRowEditorFilledOnceTheWindowHasClosed)
{
    ASSERT_NE(openBase(), nullptr);
    qint64 chosen = 0;
    runSearch([&](frmMotRech *s) {
        type(QStringLiteral("l'"), s);
        clickRow(s, 1);
        chosen = s->engine().compteurChoisi();
        QTest::mouseClick(s->form()->btnModifBase, Qt::LeftButton);
    });
    bool edited = false;
    QStringList boxes;
    // Can be registered after runSearch has returned, because the editor opens from a later turn
    // of the event loop, once the search window is gone.
    onNext<frmModif>([&](frmModif *editor) {
        edited = true;
        EXPECT_EQ(base->findChild<frmMotRech *>(), nullptr);
        // Copied here because the editor cannot be asked once it has been closed; the comparison
        // needs the record set, which is read afterwards.
        boxes = editor->boxTexts();
        editor->reject();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return edited; }, 10000));
    EXPECT_EQ(currentCompteur(), chosen);
    EXPECT_EQ(gridRow(), rs().currentRow());
    QStringList expected;
    for (CatalogueFields::Position f : CatalogueFields::userFields)
        expected << rs().Field(f);
    EXPECT_EQ(boxes, expected);
    EXPECT_EQ(boxes.first(), QStringLiteral("l'Aube"));
    EXPECT_EQ(boxes.at(1), QStringLiteral("Artiste de l'Aube"));
}

TEST_F(SearchFromCatalogue, JumpingWithoutAClickedRowLeavesNoCurrentRecord)
{
    ASSERT_NE(openBase(), nullptr);
    rs().MoveFirst();
    runSearch([&](frmMotRech *s) {
        // Two searches are needed to enable the commands without a click: "a" fills the list, then
        // "ab" finds rows already there.
        type(QStringLiteral("a"), s);
        typeKeys(s->form()->txtSearch, QStringLiteral("b"));
        waitForSearch(s);
        ASSERT_TRUE(s->form()->btnModifBase->isEnabled());
        ASSERT_EQ(s->engine().compteurChoisi(), 0);
        QTest::mouseClick(s->form()->btnModifBase, Qt::LeftButton);
    });
    bool edited = false;
    onNext<frmModif>([&](frmModif *editor) {
        edited = true;
        // With no row clicked CompteurChoisi is 0, which matches no record: the record set ends up
        // past its end and the 17 boxes stay empty, although the first record was current before.
        EXPECT_EQ(editor->boxTexts(), QStringList(17, QString()));
        editor->reject();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return edited; }, 10000));
    EXPECT_TRUE(rs().isEOF());
    EXPECT_EQ(rs().currentRow(), -1);
}

// "Atteindre" with no row clicked: the grid, which gets the focus back when the window closes,
// shows no current row, and "Supprimer" deletes nothing.
TEST_F(SearchFromCatalogue, AtteindreWithoutAClickedRowLeavesTheGridWithoutACurrentRow)
{
    ASSERT_NE(openBase(), nullptr);
    rs().MoveFirst();
    QTableView *grid = bui->DataGrid1;
    base->activateWindow();
    grid->setFocus();
    // The grid must own the focus before the search, so that it gets it back afterwards. A Qt item
    // view without a current index picks one by itself on gaining focus, which would silently make
    // a record current again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
    runSearch([&](frmMotRech *s) {
        type(QStringLiteral("a"), s);
        typeKeys(s->form()->txtSearch, QStringLiteral("b"));
        waitForSearch(s);
        ASSERT_TRUE(s->form()->btnAtteindre->isEnabled());
        QTest::mouseClick(s->form()->btnAtteindre, Qt::LeftButton);
    });
    base->activateWindow(); // as the window system does when the search window has closed
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
    EXPECT_EQ(rs().currentRow(), -1);
    EXPECT_TRUE(rs().isEOF());
    EXPECT_FALSE(grid->selectionModel()->currentIndex().isValid());
    const int rows = rs().RecordCount();
    // The answer is ready in case a confirmation is asked, so the unchanged number of records
    // cannot be put down to a refusal.
    recorder.answerNext(Messages::Answer::Yes);
    QTest::mouseClick(bui->btnSuppr, Qt::LeftButton);
    EXPECT_EQ(rs().RecordCount(), rows);
}

// "Modifier" in the search engine opened while "&Ajouter tout" runs: the editor shows the record
// the search found and "Appliquer*" stores into it; the rows of the add are untouched. Whether a
// row was clicked or not, the editor never opens on the row the add is filling.
TEST_F(SearchFromCatalogue, ModifierDuringAnAddEditsTheFoundRecordOnly)
{
    struct Case {
        const char *how;
        bool clickRow;
    };
    listFiles(8);
    ASSERT_NE(openBase(), nullptr);
    for (const Case &c : {Case{"row clicked", true}, Case{"no row clicked", false}}) {
        SCOPED_TRACE(c.how);
        const int rowsBefore = rs().RecordCount();
        // Neither a real Compteur nor 0, so the later check for 0 proves that the search handler
        // has set it.
        qint64 chosen = -1;
        QStringList boxes;
        bool searched = false, edited = false;
        QMetaObject::Connection once =
            QObject::connect(base, &frmBase::counterTextChanged, base, [&](const QString &t) {
                // Fires after the second of eight files, while the add is still running. The
                // queued call opens the search window from the event loop and not inside the
                // signal, and searched keeps it from being opened twice.
                if (t == CatalogueWindowRules::progressText(2, 8) && !searched)
                    QMetaObject::invokeMethod(bui->mnuRecherche, "trigger", Qt::QueuedConnection);
            });
        onNext<frmMotRech>([&](frmMotRech *s) {
            searched = true;
            type(QStringLiteral("Zab"), s);
            if (c.clickRow) {
                // This second search enables "Modifier" even without a click, since "Zab" has
                // already put rows in the list.
                typeKeys(s->form()->txtSearch, QStringLiteral("b"));
                waitForSearch(s);
                clickRow(s, 0);
            } else {
                typeKeys(s->form()->txtSearch, QStringLiteral("b"));
                waitForSearch(s);
            }
            chosen = s->engine().compteurChoisi();
            QTest::mouseClick(s->form()->btnModifBase, Qt::LeftButton);
        });
        onNext<frmModif>([&](frmModif *e) {
            edited = true;
            boxes = e->boxTexts();
            if (c.clickRow) {
                e->findChild<QLineEdit *>("txtTitre")->setText(QStringLiteral("Zabba modifié"));
                QTest::mouseClick(e->findChild<QWidget *>("btnAppliquer"), Qt::LeftButton);
            }
            e->reject();
        });
        // Both handlers are registered before this call, which returns when the add is over, with
        // the search and the editor opened along the way.
        addAll();
        // The slot refers to variables of this round of the loop, so it must not outlive it; the
        // add of the second round would otherwise call it again.
        QObject::disconnect(once);
        ASSERT_TRUE(searched);
        ASSERT_TRUE(edited);
        // Exactly the eight files were added: the editor changed a record or nothing, and created
        // none.
        EXPECT_EQ(rs().RecordCount(), rowsBefore + 8);
        if (c.clickRow) {
            ASSERT_GT(chosen, 0);
            EXPECT_EQ(boxes.first(), QStringLiteral("Zabba"));
            EXPECT_EQ(
                SqlProbe(dir.filePath("Trakola.mdb"))
                    .column(QStringLiteral("SELECT Titre FROM ListeMP3 WHERE Compteur = %1").arg(chosen)),
                QStringList{QStringLiteral("Zabba modifié")});
        } else {
            EXPECT_EQ(chosen, 0);
            EXPECT_EQ(boxes, QStringList(17, QString()));
        }
        QStringList added;
        // The new records stand at the end of the record set, from rowsBefore on. Titles 0 to 7 in
        // order show that neither the jump nor the editor disturbed the row being filled.
        for (int r = rowsBefore; r < rs().RecordCount(); ++r)
            added << rs().value(r, CatalogueFields::Titre);
        EXPECT_EQ(added, (QStringList{"Titre 0", "Titre 1", "Titre 2", "Titre 3", "Titre 4", "Titre 5",
                                      "Titre 6", "Titre 7"}));
        // Counted in the file through a separate connection. Both rounds use the same catalogue,
        // so there are 8 such titles after the first and 16 after the second.
        EXPECT_EQ(SqlProbe(dir.filePath("Trakola.mdb"))
                      .column(QStringLiteral(
                          "SELECT Titre FROM ListeMP3 WHERE Titre LIKE 'Titre %' ORDER BY Compteur"))
                      .size(),
                  (c.clickRow ? 8 : 16));
    }
}
