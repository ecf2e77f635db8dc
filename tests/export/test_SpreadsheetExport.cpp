// The spreadsheet export read back cell by cell: layout, texts as stored, order, size, and failures.
#include "ExportFixture.h"
#include "FileBytes.h"
#include "FrenchLocale.h"
#include "SpreadsheetExport.h"
#include "Sqlite3Command.h"
#include "StoreRecordStream.h"
#include "StrictXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <cstdio>
#include <iterator>

namespace
{

// Repeats an accented sentence until it is long enough, then cuts to exactly that many UTF-16
// units. The 29-unit pattern gives 1015 units after 35 rounds, cut to 1000 for longAccented(1000).
// The pattern holds no character outside the basic plane, so the cut cannot split a surrogate
// pair.
QString longAccented(int characters)
{
    QString text;
    const QString pattern = QStringLiteral("Éléphant à l'été, çà et là — ");
    while (text.size() < characters)
        text += pattern;
    return text.left(characters);
}

// Rows whose texts a writer could get wrong: accents and other scripts, characters outside the
// basic plane, blanks kept at both ends, tabs and line ends, a control character, a text that
// looks like the sheet's own escapes, NULL next to the empty text, long texts.
QList<Values> trickyRows()
{
    // A default-constructed QString is null, while QString("") is empty but not null. The two
    // compare equal with ==, so the second row below must keep the distinction in the way its
    // values are built.
    const QString null;
    return {
        userValues({QStringLiteral("Été indien"), QStringLiteral("Björk & Sigur Rós"),
                    QStringLiteral("Ça ira — live"), QStringLiteral("1999"),
                    QStringLiteral("Chanson française"), QStringLiteral("ligne 1\nligne 2\tfin"),
                    QStringLiteral("/musique/été/01 - Œuvre.mp3"), QStringLiteral("CD n°1"),
                    QStringLiteral("3,45"), QStringLiteral("3:05"), QStringLiteral("MPEG 1 Layer 3"),
                    QStringLiteral("128"), QStringLiteral("Joint Stereo"), QStringLiteral("Faux"),
                    QStringLiteral("Vrai"), QStringLiteral("Faux"), QStringLiteral("Aucune")}),
        userValues({null, QString(""), null, QString(""), QStringLiteral("Rock"), null,
                    QStringLiteral("a.mp3"), null, QString(""), null, null, null, null, null, null, null,
                    null}),
        userValues({QStringLiteral("  espacé  "), QStringLiteral("日本語の歌 🎵"),
                    QStringLiteral("_x0041_ reste tel quel"), QStringLiteral("_x005F_"),
                    QStringLiteral("contrôle\x01ici"), longAccented(1000), QStringLiteral("Ελληνικά"),
                    QStringLiteral("1e5"), QStringLiteral("007"), QStringLiteral("=1+1"),
                    QStringLiteral("'apostrophe"), QStringLiteral("<b>&amp;</b>"),
                    QStringLiteral("\"guillemets\""), QStringLiteral("TRUE"), QStringLiteral("#N/A"),
                    QStringLiteral("-3"), QStringLiteral(" ")}),
    };
}

} // namespace

// Checks the sheet twice: first through the fixture's comparison, then against literal cells, so
// that a column shift shared by the writer and the helper would still show.
TEST_F(ExportTest, EveryCellHoldsItsFieldTextInTheUserColumnOrder)
{
    addRows(trickyRows());
    const QString file = dir.filePath(QStringLiteral("liste.xlsx"));
    QString reason;
    ASSERT_TRUE(SpreadsheetExport::write(rs, file, &reason)) << qPrintable(reason);

    const XlsxReader sheet(file);
    expectSheetMatchesRecords(sheet);
    // The layout itself, independently of the helper: no header row, Titre in A, Emphasis in Q.
    EXPECT_EQ(sheet.cell(0, 0), QStringLiteral("Été indien"));
    EXPECT_EQ(sheet.cell(0, 16), QStringLiteral("Aucune"));
    EXPECT_EQ(sheet.cell(0, 7), QStringLiteral("CD n°1"));
    // cells() leaves out an empty cell and QMap::value gives an empty string for a missing key, so
    // this accepts the null Titre whether or not the sheet has a cell for it.
    EXPECT_TRUE(sheet.cells().value(1).value(0).isEmpty());
    // The reader undoes _xHHHH_ escapes, so this text comes back unchanged only if the writer
    // escaped its first underscore. Written raw, it would read back as "A reste tel quel".
    EXPECT_EQ(sheet.cell(2, 2), QStringLiteral("_x0041_ reste tel quel"));
    EXPECT_EQ(sheet.cell(2, 4), QStringLiteral("contrôle\x01ici"));
    // Every cell is a text: "007" and "=1+1" stay texts, nothing is a number or a formula.
    const QString xml = QString::fromUtf8(sheet.entry(QStringLiteral("xl/worksheets/sheet1.xml")));
    EXPECT_FALSE(xml.contains(QStringLiteral("<f>")));
    // A number, a formula result and an index into the shared strings would each sit in a v
    // element. Its absence therefore also means that the texts are written inline in the sheet.
    EXPECT_FALSE(xml.contains(QStringLiteral("<v>")));
    // Frames and Taux are not exported.
    EXPECT_FALSE(xml.contains(QStringLiteral("not-exported")));
}

// The titles are added in an order that differs from the sorted one, so a writer that ignored the
// sort would put "charlie" in the first row.
TEST_F(ExportTest, RowsFollowTheRecordSetOrderAndItEndsPastTheLastRecord)
{
    const QStringList titles = {QStringLiteral("charlie"), QStringLiteral("Alpha"), QStringLiteral("écho"),
                                QStringLiteral("bravo")};
    for (const QString &t : titles)
        addRows({userValues({t})});
    ASSERT_TRUE(rs.Sort(QStringLiteral("Titre")));
    // The current record is moved off the start on purpose: a writer that began at the current
    // record would lose the first rows.
    rs.setCurrentRow(2);
    const QString file = dir.filePath(QStringLiteral("triée.xlsx"));
    ASSERT_TRUE(SpreadsheetExport::write(rs, file));

    const XlsxReader sheet(file);
    expectSheetMatchesRecords(sheet);
    QStringList column;
    for (int row = 0; row <= sheet.lastRow(); ++row)
        column << sheet.cell(row, 0);
    EXPECT_EQ(column, (QStringList{QStringLiteral("Alpha"), QStringLiteral("bravo"),
                                   QStringLiteral("charlie"), QStringLiteral("écho")}));
    // Writing moves the record set itself and does not restore the row chosen above. A caller that
    // needs a current record afterwards has to move to one again.
    EXPECT_TRUE(rs.isEOF());
    EXPECT_FALSE(rs.isBOF());
    EXPECT_EQ(rs.currentRow(), -1);
}

// Writes from a StoreRecordStream instead of the record set. The comparison receives only the
// sheet, so the expected rows come from the fixture and not from the stream under test.
TEST_F(ExportTest, RowsReadFromTheFileInTheSortOrderGiveTheSameSheetAsTheRecordSet)
{
    // Pairs such as "Alpha" and "alpha", or "écho" and "Echo", differ only in case or accent, and
    // null stands beside the empty text. The stream and the record set must rank these near ties
    // alike, or the rows change places.
    const QStringList titles = {QStringLiteral("charlie"), QStringLiteral("Alpha"), QString(),
                                QStringLiteral("écho"),    QStringLiteral("Echo"),  QStringLiteral(""),
                                QStringLiteral("bravo"),   QStringLiteral("alpha")};
    for (const QString &t : titles)
        addRows({userValues({t, QStringLiteral("x_x0041_y\x01")})});
    for (const QString &order : {QString(), QStringLiteral("Titre"), QStringLiteral("Compteur")}) {
        SCOPED_TRACE(order.toStdString());
        ASSERT_TRUE(rs.Sort(order));
        StoreRecordStream rows(store);
        // The record set takes the sort field by name and the stream takes it by position, with 0
        // when there is no sort field. Both must describe the same order for the sheets to agree.
        ASSERT_TRUE(
            rows.open(RecordFilter::everyRow(), order.isEmpty() ? 0 : CatalogueFields::position(order)));
        // The name is the same in each pass, so the second and third passes also write over an
        // existing workbook.
        const QString file = dir.filePath(QStringLiteral("lue.xlsx"));
        ASSERT_TRUE(SpreadsheetExport::write(rows, file));
        expectSheetMatchesRecords(XlsxReader(file));
    }
}

// No update is called after SetField: the export itself has to store the row being edited before
// it writes the sheet.
TEST_F(ExportTest, APendingNewRowIsStoredAndExported)
{
    addRows({numberedRow(0)});
    ASSERT_TRUE(rs.AddNew());
    ASSERT_TRUE(rs.SetField(CatalogueFields::Titre, QStringLiteral("en cours")));
    const QString file = dir.filePath(QStringLiteral("liste.xlsx"));
    ASSERT_TRUE(SpreadsheetExport::write(rs, file));
    EXPECT_EQ(rs.editMode(), RecordSet::EditMode::None);
    // The count is read from the catalogue file through a separate probe, so the pending row must
    // have reached the file and not just the record set's memory. One stored row plus the pending
    // one makes 2.
    EXPECT_EQ(SqlProbe(path).scalar(QStringLiteral("SELECT COUNT(*) FROM ListeMP3")).toLongLong(), 2);
    const XlsxReader sheet(file);
    expectSheetMatchesRecords(sheet);
    EXPECT_EQ(sheet.cell(1, 0), QStringLiteral("en cours"));
}

TEST_F(ExportTest, MoreRowsThanASixteenBitRowNumberHolds)
{
    insertNumberedRows(40000);
    ASSERT_EQ(rs.RecordCount(), 40000);
    const QString file = dir.filePath(QStringLiteral("grande.xlsx"));
    int reported = 0;
    ASSERT_TRUE(SpreadsheetExport::write(rs, file, nullptr, [&reported](int rows) { reported = rows; }));
    // The callback overwrites the variable at each call, so what is checked is the last count
    // reported, which must be the full total and not a last partial step.
    EXPECT_EQ(reported, 40000);
    const XlsxReader sheet(file);
    expectSheetMatchesRecords(sheet);
    // Rows count from 0 here, so index 32767 is sheet row 32768, the first number that a signed
    // 16-bit integer cannot hold. The last row, 39999, shows that nothing after it was lost.
    EXPECT_EQ(sheet.cell(32767, 0), QStringLiteral("r32767 Titre"));
    EXPECT_EQ(sheet.cell(39999, 16), QStringLiteral("r39999 Emphasis"));
}

TEST_F(ExportTest, TheCallerRunsItsOwnWorkWhileTheFileIsPacked)
{
    insertNumberedRows(2000);
    const QString file = dir.filePath(QStringLiteral("liste.xlsx"));
    // The test's own thread is noted here so that each callback can be compared with it. One call
    // from another thread sets the flag for good.
    const Qt::HANDLE caller = QThread::currentThreadId();
    int calls = 0;
    bool elsewhere = false;
    ASSERT_TRUE(SpreadsheetExport::write(rs, file, nullptr, {}, [&] {
        ++calls;
        elsewhere = elsewhere || QThread::currentThreadId() != caller;
        // The file is not there under its name before it is whole.
        EXPECT_FALSE(QFile::exists(file));
    }));
    // Without this check the test would pass when the callback never ran, since the checks inside
    // it would not run either. No particular number of calls is required.
    EXPECT_GT(calls, 0);
    EXPECT_FALSE(elsewhere);
    expectSheetMatchesRecords(XlsxReader(file));
    EXPECT_TRUE(rs.isEOF());
}

TEST_F(ExportTest, ATextLongerThanACellHoldsIsCutAtTheCellLimit)
{
    // The text is 5000 units over the limit, and the expected cell is simply its first
    // CellCharacterLimit units, with no ellipsis or other mark added. The short neighbour shows
    // that the cut stays within its own cell.
    const QString huge = longAccented(SpreadsheetExport::CellCharacterLimit + 5000);
    addRows({userValues({QStringLiteral("court"), huge})});
    const QString file = dir.filePath(QStringLiteral("liste.xlsx"));
    ASSERT_TRUE(SpreadsheetExport::write(rs, file));
    const XlsxReader sheet(file);
    // Stops here when the file cannot be read, because cell() returns an empty string for an
    // unread sheet and the checks below would then hide the real cause.
    ASSERT_TRUE(sheet.isValid()) << qPrintable(sheet.error());
    EXPECT_EQ(sheet.cell(0, 1), huge.left(SpreadsheetExport::CellCharacterLimit));
    EXPECT_EQ(sheet.cell(0, 0), QStringLiteral("court"));
}

TEST_F(ExportTest, AnExistingFileIsReplacedWhole)
{
    addRows({numberedRow(0), numberedRow(1)});
    const QString file = dir.filePath(QStringLiteral("liste.xlsx"));
    // The old content is not a zip container, so anything left of it at the start of the file
    // would make the workbook unreadable.
    ASSERT_TRUE(writeBytes(file, "ancien contenu"));
    ASSERT_TRUE(SpreadsheetExport::write(rs, file));
    expectSheetMatchesRecords(XlsxReader(file));
    // The full folder listing also shows that no temporary file remains beside the finished
    // workbook.
    EXPECT_EQ(folderEntries(dir.path()),
              (QStringList{QStringLiteral("Trakola.mdb"), QStringLiteral("liste.xlsx")}));
}

TEST_F(ExportTest, AFailedExportSaysWhyAndLeavesNothing)
{
    addRows({numberedRow(0)});
    // The reason is matched by one characteristic word, so the rest of the message can change
    // without breaking the test.
    const struct {
        const char *what;
        QString target;
        QString reasonPart;
    } cases[] = {
        {"missing folder", dir.filePath(QStringLiteral("absent/liste.xlsx")), QStringLiteral("introuvable")},
        {"a folder in the way", dir.path(), QStringLiteral("dossier")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString reason;
        EXPECT_FALSE(SpreadsheetExport::write(rs, c.target, &reason));
        EXPECT_TRUE(reason.contains(c.reasonPart)) << qPrintable(reason);
        // Checked after each case, so a partial workbook or temporary file left by one failure is
        // reported under that case's name.
        EXPECT_EQ(folderEntries(dir.path()), QStringList{QStringLiteral("Trakola.mdb")});
    }
}

namespace
{

// Every XML part of the workbook as a strict reader takes it.
void expectEveryPartStrict(const QString &file)
{
    // Runs strictXmlProblem over the parts whose names end in .xml or .rels; other entries are
    // passed over. A failed ASSERT_TRUE leaves only this function, and the calling test goes on.
    const XlsxReader book(file);
    ASSERT_TRUE(book.isValid()) << qPrintable(book.error());
    int parts = 0;
    for (const QString &name : book.entryNames()) {
        if (!name.endsWith(QLatin1String(".xml")) && !name.endsWith(QLatin1String(".rels")))
            continue;
        ++parts;
        EXPECT_EQ(strictXmlProblem(book.entry(name)), QString()) << qPrintable(name);
    }
    // Guards against a hollow success: if no entry matched the two suffixes, the loop would check
    // nothing.
    EXPECT_GT(parts, 0);
}

} // namespace

// Under a French locale the C library writes "0,7" for 0.7: the workbook's numbers (its page
// margins) must still be written with a point, on the caller's thread and on the packing thread.
TEST_F(ExportTest, AWorkbookWrittenUnderAFrenchLocaleHoldsNumbersEveryReaderTakes)
{
    const QString problem = FrenchLocale::prepare();
    if (!problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);
    addRows({numberedRow(0), numberedRow(1)});
    const FrenchLocale::Scope french;
    ASSERT_TRUE(french.isActive());
    char probe[16];
    // Proves that the locale really affects C number formatting. If "%g" still gave "0.7", the
    // rest of the test would pass without having tried the case it is meant for.
    std::snprintf(probe, sizeof probe, "%g", 0.7);
    ASSERT_STREQ(probe, "0,7") << "the C library does not format numbers the French way";
    // An empty WhileFinishing and one holding a do-nothing lambda select the two ways of packing.
    // The same file name is used for both, so the second pass replaces the first workbook.
    for (const bool packedOnAThread : {false, true}) {
        SCOPED_TRACE(packedOnAThread ? "packed on a thread" : "packed here");
        const QString file = dir.filePath(QStringLiteral("liste.xlsx"));
        QString reason;
        ASSERT_TRUE(SpreadsheetExport::write(rs, file, &reason, {},
                                             packedOnAThread ? SpreadsheetExport::WhileFinishing([] {})
                                                             : SpreadsheetExport::WhileFinishing()))
            << qPrintable(reason);
        expectEveryPartStrict(file);
        const QByteArray sheet = XlsxReader(file).entry(QStringLiteral("xl/worksheets/sheet1.xml"));
        const QRegularExpression margin(QStringLiteral("<pageMargins left=\"([^\"]*)\""));
        const QRegularExpressionMatch m = margin.match(QString::fromUtf8(sheet));
        ASSERT_TRUE(m.hasMatch());
        bool isNumber = false;
        m.captured(1).toDouble(&isNumber);
        EXPECT_TRUE(isNumber) << qPrintable(m.captured(1));
        expectSheetMatchesRecords(XlsxReader(file));
    }
}

// Texts XML cannot hold as they are, stored by another program: the workbook still opens, and each
// cell reads back as near the stored text as the format allows.
TEST_F(ExportTest, CharactersXmlForbidsGiveAWorkbookThatOpens)
{
    const QChar replacement(0xFFFD);
    // In the malformed cases each invalid byte becomes one replacement character: three for the
    // lone surrogate, four beyond U+10FFFF, while the valid "t" between two Latin-1 bytes
    // survives. The control character's literal is split because B is a hexadecimal digit and
    // would otherwise be read as part of the \x escape.
    const struct {
        const char *what;
        const char *hexBytes; // the stored Titre
        QString cell;         // as a spreadsheet program reads it back
    } cases[] = {
        {"U+FFFF", "41EFBFBF42", QStringLiteral("A") + QChar(0xFFFF) + QStringLiteral("B")},
        {"U+FFFE", "41EFBFBE42", QStringLiteral("A") + QChar(0xFFFE) + QStringLiteral("B")},
        {"a lone surrogate", "41EDA08042",
         QStringLiteral("A") + QString(3, replacement) + QStringLiteral("B")},
        {"Latin-1", "E974E9", replacement + QStringLiteral("t") + replacement},
        {"a cut sequence at the end", "41C3", QStringLiteral("A") + replacement},
        {"an overlong form", "C0AF", QString(2, replacement)},
        {"beyond U+10FFFF", "F4908080", QString(4, replacement)},
        {"a control character", "410142",
         QStringLiteral("A\x01"
                        "B")},
        {"escape, delete", "1B5B316D7F", QStringLiteral("\x1b[1m\x7f")},
        {"a NUL inside", "410042", QStringLiteral("A") + QChar(0) + QStringLiteral("B")},
        {"an escape lookalike next to a forbidden one", "5F7846464646", QStringLiteral("_xFFFF")},
    };
    for (const auto &c : cases) {
        // The cast from a blob lets SQLite store the bytes as text without validating them, which
        // a QString could not carry. The case's name goes into Nom_Fichier to identify the row
        // later.
        ASSERT_EQ(
            sql(path, QStringLiteral("INSERT INTO ListeMP3 (Titre, Nom_Fichier) VALUES (CAST(X'%1' AS TEXT), "
                                     "'%2.mp3')")
                          .arg(QLatin1String(c.hexBytes), QLatin1String(c.what))),
            QByteArray());
    }
    // The rows were added behind the record set's back, so it is opened again to load them.
    ASSERT_TRUE(rs.open(&store));
    ASSERT_EQ(rs.RecordCount(), int(std::size(cases)));
    const QString file = dir.filePath(QStringLiteral("liste.xlsx"));
    QString reason;
    ASSERT_TRUE(SpreadsheetExport::write(rs, file, &reason)) << qPrintable(reason);
    expectEveryPartStrict(file);
    const XlsxReader sheet(file);
    ASSERT_TRUE(sheet.isValid()) << qPrintable(sheet.error());
    for (int row = 0; row < int(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].what);
        EXPECT_EQ(sheet.cell(row, 0), cases[row].cell);
        // Column 6 is Nom_Fichier. It confirms that this row belongs to this case and that a
        // damaged Titre does not spoil the cells after it.
        EXPECT_EQ(sheet.cell(row, 6), QString::fromLatin1(cases[row].what) + QStringLiteral(".mp3"));
    }
}

// The cell limit counts UTF-16 units, as spreadsheet programs do: a character beyond the basic
// plane counts two and is never split. Each cut row is reported with the fields cut.
TEST_F(ExportTest, TextsAreCutAtTheCellLimitInUtf16UnitsAndTheCutRowsAreReported)
{
    const QString note = QString::fromUtf8("🎵");
    const int limit = SpreadsheetExport::CellCharacterLimit;
    // The emoji takes two UTF-16 units. After limit - 2 letters it just fits; after limit - 1 it
    // would end one unit too far, so it is dropped whole and the cell stays one unit short. For
    // the same reason limit / 2 rounds down: a limit of 7 would hold 3 emoji, 6 units.
    const struct {
        const char *what;
        QString stored;
        QString cell;
        bool cut;
    } cases[] = {
        {"40,000 emoji", note.repeated(40000), note.repeated(limit / 2), true},
        {"an emoji that ends at the limit", QString(limit - 2, QLatin1Char('a')) + note,
         QString(limit - 2, QLatin1Char('a')) + note, false},
        {"an emoji that would cross the limit", QString(limit - 1, QLatin1Char('a')) + note,
         QString(limit - 1, QLatin1Char('a')), true},
        {"accents up to the limit", QString(limit, QChar(0xE9)), QString(limit, QChar(0xE9)), false},
        {"accents past the limit", QString(limit + 1, QChar(0xE9)), QString(limit, QChar(0xE9)), true},
    };
    // The long text goes into Commentaire, and into Nom_Archive as well when it must be cut, so a
    // cut row has two fields to report. Rows that fit get a short Nom_Archive and must not be
    // reported.
    for (const auto &c : cases)
        addRows({userValues({QStringLiteral("titre"), QString(), QString(), QString(), QString(), c.stored,
                             QString::fromLatin1(c.what), c.cut ? c.stored : QStringLiteral("court")})});
    const QString file = dir.filePath(QStringLiteral("liste.xlsx"));
    std::vector<SpreadsheetExport::CutRow> cut;
    QString reason;
    ASSERT_TRUE(SpreadsheetExport::write(rs, file, &reason, {}, {}, &cut)) << qPrintable(reason);
    const XlsxReader sheet(file);
    ASSERT_TRUE(sheet.isValid()) << qPrintable(sheet.error());
    std::vector<int> cutRows;
    for (int row = 0; row < int(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].what);
        // The sizes are compared on their own because the content check below prints no values; a
        // wrong cut point then shows as two numbers.
        EXPECT_EQ(sheet.cell(row, 5).size(), cases[row].cell.size());
        EXPECT_TRUE(sheet.cell(row, 5) == cases[row].cell); // (not printed: tens of thousands of characters)
        EXPECT_EQ(sheet.cell(row, 6), QString::fromLatin1(cases[row].what));
        // Reported rows are numbered from 1, as in a spreadsheet, while the reader counts from 0.
        // Cases 0, 2 and 4 thus give rows 1, 3 and 5.
        if (cases[row].cut)
            cutRows.push_back(row + 1);
    }
    // The sizes must agree before the loop, which indexes both lists with the same counter.
    ASSERT_EQ(cut.size(), cutRows.size());
    for (size_t i = 0; i < cut.size(); ++i) {
        EXPECT_EQ(cut[i].row, cutRows[i]);
        EXPECT_EQ(cut[i].fields, (QStringList{QStringLiteral("Commentaire"), QStringLiteral("Nom_Archive")}));
    }
    EXPECT_EQ(
        SpreadsheetExport::cutRowsText(cut),
        QStringLiteral("Textes plus longs qu'une cellule, coupés à %1 caractères : ligne 1 (Commentaire, "
                       "Nom_Archive), ligne 3 (Commentaire, Nom_Archive), ligne 5 (Commentaire, "
                       "Nom_Archive).")
            .arg(QLocale(QLocale::French).toString(limit)));
}

// Calls the text function alone with made-up rows, so no catalogue or workbook is needed.
TEST(SpreadsheetExportText, ManyCutRowsAreCountedPastTheFirstOnes)
{
    std::vector<SpreadsheetExport::CutRow> rows;
    EXPECT_EQ(SpreadsheetExport::cutRowsText(rows), QString());
    for (int i = 0; i < 21; ++i)
        rows.push_back({1001 + i, {QStringLiteral("Titre")}});
    // Rows 1001 to 1021 make 21 entries. The text names the first 20, ending at 1020, and counts
    // the last one in the singular form.
    const QString one = SpreadsheetExport::cutRowsText(rows);
    EXPECT_TRUE(one.endsWith(
        QStringLiteral("ligne %1 (Titre) et une autre ligne.").arg(QLocale(QLocale::French).toString(1020))))
        << qPrintable(one);
    for (int i = 0; i < 1979; ++i)
        rows.push_back({2000 + i, {QStringLiteral("Album")}});
    // There are now 2000 rows; 20 are named and 1980 counted in the plural. The named ones are
    // still the first in the list, however many follow.
    const QString many = SpreadsheetExport::cutRowsText(rows);
    EXPECT_TRUE(
        many.endsWith(QStringLiteral(" et %1 autres lignes.").arg(QLocale(QLocale::French).toString(1980))))
        << qPrintable(many);
    // The search text ends with a space, so it matches each named row but not the closing
    // "lignes.".
    EXPECT_EQ(many.count(QStringLiteral("ligne ")), int(SpreadsheetExport::CutRowsShown));
}

namespace
{

// The first column of the first sheet of a workbook as LibreOffice reads it (converted to CSV,
// UTF-8, by soffice --headless); empty with *problem set when LibreOffice cannot be run.
QStringList libreOfficeFirstColumn(const QString &workbook, QString *problem)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *problem = QStringLiteral("LibreOffice (soffice) is not installed");
        return {};
    }
    QTemporaryDir work;
    QProcess convert;
    // A user profile of its own keeps the conversion apart from the user's settings and from a
    // LibreOffice already running. In the filter options 44 and 34 are the character codes of the
    // comma and the double quote, which the parsing below relies on.
    convert.start(soffice, {QStringLiteral("-env:UserInstallation=") +
                                QUrl::fromLocalFile(work.filePath(QStringLiteral("profil"))).toString(),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                            QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                            QStringLiteral("--outdir"), work.path(), workbook});
    // The wait fails when the program does not start or takes more than three minutes; only after
    // a finished run is the exit code looked at.
    if (!convert.waitForFinished(180000) || convert.exitCode() != 0) {
        *problem =
            QStringLiteral("soffice failed: ") + QString::fromLocal8Bit(convert.readAllStandardError());
        return {};
    }
    // The converter names its output after the workbook, so liste.xlsx gives liste.csv.
    // completeBaseName removes only the last extension.
    QFile csv(work.filePath(QFileInfo(workbook).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("soffice wrote no CSV file");
        return {};
    }
    // One cell a line, quoted when it holds a comma or a quote (none of the texts holds a line end).
    QStringList column;
    // Each line is taken whole as one cell and is not split at commas, so the workbook should fill
    // column A only.
    for (QByteArray line : csv.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // This drops the empty piece after the last line end. An empty cell would vanish too and
        // shift the following ones, so the texts to compare must not be empty.
        if (line.isEmpty())
            continue;
        // The outer quotes go first, then each doubled quote becomes one: "say ""hi""" gives say
        // "hi".
        if (line.startsWith('"') && line.endsWith('"'))
            line = line.mid(1, line.size() - 2).replace("\"\"", "\"");
        column << QString::fromUtf8(line);
    }
    return column;
}

} // namespace

// Stored texts that look like the escapes readers decode ("_x" and hexadecimal digits, with or
// without the closing "_", even a short "_x00_" that LibreOffice reads as a NUL) read back in
// LibreOffice as they were stored.
TEST_F(ExportTest, TextsThatLookLikeEscapesReadBackInLibreOfficeAsStored)
{
    // Complete escapes stand beside near misses: no closing underscore, a capital X, too few
    // digits, doubled underscores. "_x005F_x0041_" is itself the escaped form of "_x0041_" and
    // would come back shortened if written raw. None of the texts is empty or holds a comma, quote
    // or line end, as libreOfficeFirstColumn needs.
    const QStringList texts = {
        QStringLiteral("_x00_"),         QStringLiteral("_x0041_"), QStringLiteral("_x005F_"),
        QStringLiteral("a_x1_b"),        QStringLiteral("_xD83C_"), QStringLiteral("__x0041__"),
        QStringLiteral("_x005F_x0041_"), QStringLiteral("fin _x"),  QStringLiteral("_X0041_"),
        QStringLiteral("mon_xylophone"), QStringLiteral("_x0041"),  QStringLiteral("x_x_x_"),
    };
    for (const QString &t : texts)
        addRows({userValues({t})});
    const QString file = dir.filePath(QStringLiteral("liste.xlsx"));
    ASSERT_TRUE(SpreadsheetExport::write(rs, file));
    // The strict check comes before LibreOffice is tried, so it also runs on machines where the
    // test is then skipped.
    expectEveryPartStrict(file);
    QString problem;
    const QStringList column = libreOfficeFirstColumn(file, &problem);
    if (!problem.isEmpty())
        GTEST_SKIP() << qPrintable(problem);
    EXPECT_EQ(column, texts);
    expectSheetMatchesRecords(XlsxReader(file));
}
