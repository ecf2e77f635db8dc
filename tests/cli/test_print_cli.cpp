// trakola-cli print: the catalogue report as a PDF file, its options, its failures.
#include "CliRun.h"
#include "ColumnTable.h"
#include "FileBytes.h"
#include "GeneratedRows.h"
#include "HostileDestinations.h"
#include "OptionsFile.h"
#include "PdfText.h"
#include "SmallDisk.h"
#include "Sqlite3Command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace
{

// Runs the print command against a test catalogue and judges the PDF by its words, page count and
// bytes, along with the exit code and the standard error. The set-up fills the catalogue with 80
// rows and chooses a target path, print() starts the program, and readPdf with wordsLike turns the
// result into words that can be counted and compared. Changes to the rows or to the options file
// have to come before the run that should show them. Failing runs are checked for what they leave
// alone too: the old file, the catalogue and the folder's entries.
class PrintCli : public CliCatalogueTest
{
protected:
    void SetUp() override
    {
        // dir and catalogue, used below, belong to the base fixture, so its set-up has to run
        // first.
        CliCatalogueTest::SetUp();
        if (!hasPdfToText())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        // Eighty rows need a second A4 page, so a default run crosses a page break. The inserts
        // should print nothing: any output stops the set-up.
        ASSERT_EQ(sql(catalogue, generatedRows(80)), QByteArray());
        // Only the path is chosen here. No file is made, so a test can take the existence of pdf
        // as proof that a run wrote it.
        pdf = dir.filePath(QStringLiteral("liste.pdf"));
    }

    // Runs print with the program folder in dir (Trakola.opt read there).
    CliRun print(const QStringList &more)
    {
        // The variable is set in the test's own environment and removed straight after the run, so
        // that later runs in this process do not inherit the folder. A value it had before is not
        // restored.
        qputenv("TRAKOLA_DIR", dir.path().toUtf8());
        const CliRun r =
            runCli(QStringList{QStringLiteral("print"), QStringLiteral("--catalogue"), catalogue} + more);
        qunsetenv("TRAKOLA_DIR");
        return r;
    }

    QString pdf;
};

// Keeps duplicates and the order of matching(), so the size counts occurrences and the list can be
// checked for sorting.
QStringList wordsLike(const PdfText &text, const QString &pattern)
{
    QStringList found;
    for (const PdfWord &w : text.matching(pattern))
        found << w.text;
    return found;
}

} // namespace

TEST_F(PrintCli, WritesTheReportSortedAndTitled)
{
    // The underscore keeps the title a single word in the extracted text, so one pattern can count
    // it.
    const CliRun r = print({QStringLiteral("--pdf"), pdf, QStringLiteral("--sort"), QStringLiteral("Artiste"),
                            QStringLiteral("--title"), QStringLiteral("Collection_Dupont")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    const PdfText text = readPdf(pdf);
    EXPECT_EQ(text.pages, 2); // 62 + 18 rows on A4
    // One title for two pages: it belongs to the report, while "Imprimé" below is expected once on
    // each page.
    EXPECT_EQ(wordsLike(text, QStringLiteral("Collection_Dupont")).size(), 1);
    const QStringList artists = wordsLike(text, QStringLiteral("A[0-9]{5}"));
    // The count comes before the order check, because an empty list would equal its own sorted
    // copy.
    ASSERT_EQ(artists.size(), 80);
    QStringList sorted = artists;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(artists, sorted);
    EXPECT_EQ(wordsLike(text, QStringLiteral("Imprimé")).size(), 2);
}

TEST_F(PrintCli, WidthsComeFromTheOptionsFile)
{
    // Starts from the full list of default widths and changes one entry, so the other columns
    // print as usual.
    QStringList widths = ColumnTable::defaultTexts();
    widths[1] = QStringLiteral("0"); // Artiste
    ASSERT_TRUE(OptionsFile::write(widths, dir.filePath(QStringLiteral("Trakola.opt"))));
    const CliRun r = print({QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const PdfText text = readPdf(pdf);
    // A width of 0 hides the column's text but drops no row: the 80 titles are still counted
    // below.
    EXPECT_TRUE(wordsLike(text, QStringLiteral("A[0-9]{5}")).isEmpty());
    EXPECT_EQ(wordsLike(text, QStringLiteral("Liste|des|MP3")).size(), 3) << "the default title";
    EXPECT_EQ(wordsLike(text, QStringLiteral("T[0-9]+")).size(), 80);
}

TEST_F(PrintCli, UsageErrorsAndFailures)
{
    struct Case {
        const char *name;
        QStringList args;
        // 2 when the command line is refused, 1 when the arguments are accepted but the work
        // fails.
        int exitCode;
        const char *message;
    };
    // Neither "dossier" nor "absent" exists, so the arguments are valid and the failure comes from
    // writing.
    const QString blocked = dir.filePath(QStringLiteral("dossier/absent/liste.pdf"));
    const Case cases[] = {
        {"no --pdf", {}, 2, "--pdf FICHIER"},
        {"unknown field",
         {QStringLiteral("--pdf"), pdf, QStringLiteral("--sort"), QStringLiteral("Titi")},
         2,
         "« Titi » n'est pas un champ du catalogue"},
        {"stray argument", {QStringLiteral("--pdf"), pdf, QStringLiteral("x")}, 2, "Argument inconnu : x"},
        {"folder missing", {QStringLiteral("--pdf"), blocked}, 1, "Impossible d'écrire le fichier PDF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = print(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // Two of the refused command lines name pdf as their target, so its absence shows that
        // they are rejected without leaving a file.
        EXPECT_FALSE(QFile::exists(pdf));
    }
    // Calls runCli directly because print() would pass the fixture's catalogue, which exists.
    const CliRun missing =
        runCli({QStringLiteral("print"), QStringLiteral("--pdf"), pdf, QStringLiteral("--catalogue"),
                dir.filePath(QStringLiteral("absent.mdb"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintCli, AnExistingFileIsReplacedWhole)
{
    // The old bytes lack the PDF signature, so finding it afterwards proves that new content took
    // their place.
    ASSERT_TRUE(writeBytes(pdf, "ancien contenu"));
    const CliRun r = print({QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(readBytes(pdf).startsWith("%PDF-"));
}

TEST_F(PrintCli, Help)
{
    const CliRun r = runCli({QStringLiteral("print"), QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith("Utilisation : trakola-cli print --pdf FICHIER"));
}

// Every failure to write the PDF is said in French, whatever the system's own words are.
TEST_F(PrintCli, FailuresAreSaidInFrench)
{
    const struct {
        const char *what;
        QString target;
        const char *reason;
    } cases[] = {
        {"a folder in the way", dir.path(), "un dossier porte le nom"},
        {"the folder missing", dir.filePath(QStringLiteral("absent/liste.pdf")), "est introuvable"},
        {"no name", QString(), "--pdf FICHIER"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun r = print({QStringLiteral("--pdf"), c.target});
        // Only a non-zero code is asked for, since the cases differ in kind: the empty name is
        // answered with the usage text, the other two fail on the path.
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(c.reason)) << r.err.toStdString();
        // A French reason followed by the system's English text would pass the check above, so the
        // usual English phrases are ruled out separately.
        for (const char *english :
             {"Permission denied", "refers to a directory", "No such file", "Unknown error"})
            EXPECT_FALSE(r.err.contains(english)) << r.err.toStdString();
    }
}

// Print never writes over the catalogue, under any name that leads to it, nor over anything that is
// not a regular file.
TEST_F(PrintCli, NeverWritesOverTheCatalogueOrANodeThatIsNotAFile)
{
    // Taken once before the loop, so each destination is compared with the untouched catalogue.
    const QByteArray before = fileBytes(catalogue);
    for (const HostileDestination &d : hostileDestinations(dir.path(), catalogue)) {
        SCOPED_TRACE(d.what);
        const QByteArray there = destinationSnapshot(d.path);
        // Hidden and System add dot files, FIFOs and similar nodes to the listing, so a temporary
        // file left by a refused run would show as an extra entry.
        const QStringList entries =
            QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        const CliRun r = print({QStringLiteral("--pdf"), d.path});
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        EXPECT_TRUE(r.err.startsWith("Impossible d'écrire le fichier PDF")) << r.err.toStdString();
        EXPECT_EQ(destinationSnapshot(d.path), there);
        EXPECT_EQ(fileBytes(catalogue), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
    }
}

// A full disk: exit 1, a French reason, the PDF that was there stays whole, nothing left behind.
TEST_F(PrintCli, AFullDiskIsSaidAndTheOldFileStaysWhole)
{
    const QString disk = dir.filePath(QStringLiteral("disque"));
    // The folder must exist before SmallDisk is set up on it.
    ASSERT_TRUE(QDir().mkpath(disk));
    SmallDisk small(disk, QStringLiteral("128k"));
    if (!small.isMounted())
        GTEST_SKIP() << qPrintable(small.error());
    const QString target = disk + QStringLiteral("/liste.pdf");
    // The old file is written before the disk is filled, while there is still room for it.
    ASSERT_TRUE(writeBytes(target, "%PDF- ancien"));
    ASSERT_TRUE(small.fill(4 * 1024));
    // Listed after fill(), so whatever filling adds to the folder is part of the expected entries.
    const QStringList entries = QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    const CliRun r = print({QStringLiteral("--pdf"), target});
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("est plein")) << r.err.toStdString();
    // Comparing all the bytes catches a run that empties or partly overwrites the target before it
    // finds the disk full.
    EXPECT_EQ(readBytes(target), QByteArray("%PDF- ancien"));
    EXPECT_EQ(QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
}

// A page filled to its last band is the last page: the empty report footer adds no blank page.
TEST_F(PrintCli, AFullLastPageIsTheLastPage)
{
    // Page 1 takes 62 rows and page 2 takes 65, since 62 + 65 = 127. Each limit is tried exactly
    // full and with one row more: 62 and 63, then 127 and 128.
    const struct {
        int rows;
        int pages;
    } cases[] = {{62, 1}, {63, 2}, {127, 2}, {128, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        // Without this the fixture's 80 rows would be added to the count: 62 would become 142.
        ASSERT_EQ(sql(catalogue, QStringLiteral("DELETE FROM ListeMP3;")), QByteArray());
        ASSERT_EQ(sql(catalogue, generatedRows(c.rows)), QByteArray());
        const CliRun r = print({QStringLiteral("--pdf"), pdf});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const PdfText text = readPdf(pdf);
        EXPECT_EQ(text.pages, c.pages);
        // With 62 rows the pattern is T62: finding it once shows that the last row was neither
        // lost nor repeated at the page break.
        EXPECT_EQ(text.matching(QStringLiteral("T%1").arg(c.rows)).size(), 1);
    }
}

// Tabs and other control characters print as spaces: the text stays inside its column's box
// (column 1 of the default widths ends 50 + 721 twips after the left margin of 1000 twips).
TEST_F(PrintCli, ATabDoesNotSpillOverTheNextColumns)
{
    // Three tabs separate the two markers, and character 1, a line feed and a carriage return end
    // the text, so other control characters are covered as well.
    ASSERT_EQ(sql(catalogue, QStringLiteral("UPDATE ListeMP3 SET Titre = 'A' || char(9, 9, 9) || 'Zq' || "
                                            "char(1, 10, 13) WHERE Titre = 'T1';")),
              QByteArray());
    const CliRun r = print({QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const PdfText text = readPdf(pdf);
    // The count of 1 relies on matching whole words, since the artist names also begin with A.
    const QList<PdfWord> a = text.matching(QStringLiteral("A"));
    const QList<PdfWord> z = text.matching(QStringLiteral("Zq"));
    ASSERT_EQ(a.size(), 1);
    ASSERT_EQ(z.size(), 1);
    // A twip is a twentieth of a point: 1771 / 20 = 88.55 points from the page's left edge.
    const double columnEnd = (1000 + 50 + 721) / 20.0;
    EXPECT_LE(z.first().xMax, columnEnd);
    EXPECT_DOUBLE_EQ(z.first().yMin, a.first().yMin) << "on the same line";
    // Three spaces of the report's 8.25-point font between them (about 2.3 points each), no more.
    EXPECT_LT(z.first().xMin - a.first().xMax, 10.0);
}

// A title of ten million characters, written by another program: only what fits in the box is
// drawn, so the PDF stays the size of any other.
TEST_F(PrintCli, AHugeTextDrawsOnlyWhatFitsInItsBox)
{
    // hex() writes two digits for each byte, so 5,000,000 zero bytes become 10,000,000 "0"
    // characters after "Grand".
    ASSERT_EQ(sql(catalogue, QStringLiteral("UPDATE ListeMP3 SET Titre = 'Grand' || hex(zeroblob(5000000)) "
                                            "WHERE Titre = 'T1';")),
              QByteArray());
    const CliRun r = print({QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_LT(QFileInfo(pdf).size(), 1024 * 1024);
    const PdfText text = readPdf(pdf);
    const QList<PdfWord> huge = text.matching(QStringLiteral("Grand0*"));
    ASSERT_EQ(huge.size(), 1);
    // A long run of one digit can compress very well, so the file size alone would not show that
    // the text was cut. The drawn word is measured too.
    EXPECT_LT(huge.first().text.size(), 1000);
}

// Under the C locale the footer's date is French as its words ("Imprimé le 03/01/2027"), not the
// C locale's "3 Jan 2027"; the date of the run is read back from the PDF.
TEST_F(PrintCli, TheFooterDateIsFrenchUnderTheCLocale)
{
    // Set by hand because print() has no parameter for a CliSetup.
    qputenv("TRAKOLA_DIR", dir.path().toUtf8());
    CliSetup c;
    c.locale = QStringLiteral("C");
    // The date is taken on both sides of the run, so a run that passes midnight still matches one
    // of the two.
    const QDate before = QDate::currentDate();
    const CliRun r = runCli(
        {QStringLiteral("print"), QStringLiteral("--catalogue"), catalogue, QStringLiteral("--pdf"), pdf}, c);
    const QDate after = QDate::currentDate();
    qunsetenv("TRAKOLA_DIR");
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const PdfText text = readPdf(pdf);
    const QList<PdfWord> printed = text.matching(QStringLiteral("le"));
    ASSERT_FALSE(printed.isEmpty());
    QStringList dates;
    // Rebuilds the footer line from the words within 1 point of the height of the first "le".
    // Expected positions: 0 "Imprimé", 1 "le", 2 the date, 3 "à", 4 the time.
    for (const PdfWord &w : text.onPage(1))
        if (std::abs(w.yMin - printed.first().yMin) < 1 && w.page == printed.first().page)
            dates << w.text;
    const QLocale french(QLocale::French, QLocale::France);
    // value() gives an empty string when the line is too short, so the checks fail with a message
    // instead of reading out of range.
    const QString expected = dates.value(2);
    EXPECT_TRUE(expected == french.toString(before, QLocale::ShortFormat) ||
                expected == french.toString(after, QLocale::ShortFormat))
        << qPrintable(dates.join(QLatin1Char(' ')));
    EXPECT_EQ(dates.value(3), QStringLiteral("à"));
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-2][0-9]:[0-5][0-9]$")).match(dates.value(4)).hasMatch())
        << qPrintable(dates.join(QLatin1Char(' ')));
}
