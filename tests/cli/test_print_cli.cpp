// trakola-cli print: the catalogue report as a PDF file, its options, its failures.
#include "CliRun.h"
#include "ColumnTable.h"
#include "FileBytes.h"
#include "GeneratedRows.h"
#include "OptionsFile.h"
#include "PdfText.h"
#include "Sqlite3Command.h"

#include <QDir>
#include <QFile>

namespace {

class PrintCli : public CliCatalogueTest {
protected:
    void SetUp() override
    {
        CliCatalogueTest::SetUp();
        if (!hasPdfToText())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        ASSERT_EQ(sql(catalogue, generatedRows(80)), QByteArray());
        pdf = dir.filePath(QStringLiteral("liste.pdf"));
    }

    // Runs print with the program folder in dir (Trakola.opt read there).
    CliRun print(const QStringList &more)
    {
        qputenv("TRAKOLA_DIR", dir.path().toUtf8());
        const CliRun r = runCli(QStringList{QStringLiteral("print"), QStringLiteral("--catalogue"), catalogue} + more);
        qunsetenv("TRAKOLA_DIR");
        return r;
    }

    QString pdf;
};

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
    const CliRun r = print({QStringLiteral("--pdf"), pdf, QStringLiteral("--sort"), QStringLiteral("Artiste"),
                            QStringLiteral("--title"), QStringLiteral("Collection_Dupont")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    const PdfText text = readPdf(pdf);
    EXPECT_EQ(text.pages, 2); // 62 + 18 rows on A4
    EXPECT_EQ(wordsLike(text, QStringLiteral("Collection_Dupont")).size(), 1);
    const QStringList artists = wordsLike(text, QStringLiteral("A[0-9]{5}"));
    ASSERT_EQ(artists.size(), 80);
    QStringList sorted = artists;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(artists, sorted);
    EXPECT_EQ(wordsLike(text, QStringLiteral("Imprimé")).size(), 2);
}

TEST_F(PrintCli, WidthsComeFromTheOptionsFile)
{
    QStringList widths = ColumnTable::defaultTexts();
    widths[1] = QStringLiteral("0"); // Artiste
    ASSERT_TRUE(OptionsFile::write(widths, dir.filePath(QStringLiteral("Trakola.opt"))));
    const CliRun r = print({QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const PdfText text = readPdf(pdf);
    EXPECT_TRUE(wordsLike(text, QStringLiteral("A[0-9]{5}")).isEmpty());
    EXPECT_EQ(wordsLike(text, QStringLiteral("Liste|des|MP3")).size(), 3) << "the default title";
    EXPECT_EQ(wordsLike(text, QStringLiteral("T[0-9]+")).size(), 80);
}

TEST_F(PrintCli, UsageErrorsAndFailures)
{
    struct Case {
        const char *name;
        QStringList args;
        int exitCode;
        const char *message;
    };
    const QString blocked = dir.filePath(QStringLiteral("dossier/absent/liste.pdf"));
    const Case cases[] = {
        {"no --pdf", {}, 2, "--pdf FICHIER"},
        {"unknown field", {QStringLiteral("--pdf"), pdf, QStringLiteral("--sort"), QStringLiteral("Titi")}, 2,
         "« Titi » n'est pas un champ du catalogue"},
        {"stray argument", {QStringLiteral("--pdf"), pdf, QStringLiteral("x")}, 2, "Argument inconnu : x"},
        {"folder missing", {QStringLiteral("--pdf"), blocked}, 1, "Impossible d'écrire le fichier PDF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun r = print(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }
    const CliRun missing = runCli({QStringLiteral("print"), QStringLiteral("--pdf"), pdf, QStringLiteral("--catalogue"),
                                   dir.filePath(QStringLiteral("absent.mdb"))});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.err.isEmpty());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintCli, AnExistingFileIsReplacedWhole)
{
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
