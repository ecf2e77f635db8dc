// Texts that need care in the outputs for scripts: tab, line ends, quote, backslash, control
// characters and non-ASCII text, written by list and search (tab-separated and JSON) and by info
// (JSON and readable blocks), byte for byte.
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CliRun.h"
#include "Mp3Builder.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// One text as stored in the catalogue, with the exact bytes expected for it in each of the two
// output forms.
struct TextCase {
    const char *what;
    QString text;
    QByteArray tsv;  // the field in a tab-separated line
    QByteArray json; // the JSON value
};

// The order matters: SetUp inserts the rows in it, and the test pairs output row i with case i.
const std::vector<TextCase> &textCases()
{
    // A backslash is doubled in the tab-separated form, so a real line feed (\n) and a typed
    // backslash followed by n (\\n) stay distinct. Control characters other than tab and line ends
    // pass there unchanged, while JSON escapes them. Empty and NULL look the same between tabs;
    // only JSON tells them apart, as "" and null.
    static const std::vector<TextCase> cases = {
        {"plain", QStringLiteral("abc"), "abc", "\"abc\""},
        {"tab", QStringLiteral("a\tb"), "a\\tb", "\"a\\tb\""},
        {"line feed", QStringLiteral("a\nb"), "a\\nb", "\"a\\nb\""},
        {"carriage return", QStringLiteral("a\r\nb"), "a\\r\\nb", "\"a\\r\\nb\""},
        {"quote", QStringLiteral("dit \"oui\""), "dit \"oui\"", "\"dit \\\"oui\\\"\""},
        {"backslash", QStringLiteral("C:\\Musique\\"), "C:\\\\Musique\\\\", "\"C:\\\\Musique\\\\\""},
        {"backslash before n", QStringLiteral("\\n"), "\\\\n", "\"\\\\n\""},
        {"control characters", QStringLiteral("\x01\x08\x0c\x1f"), "\x01\x08\x0c\x1f",
         "\"\\u0001\\b\\f\\u001f\""},
        {"delete", QStringLiteral("\x7f"), "\x7f", "\"\x7f\""},
        {"non-ASCII", QStringLiteral("Été ☃ 𝄞"), "Été ☃ 𝄞", "\"Été ☃ 𝄞\""},
        {"empty", QStringLiteral(""), "", "\"\""},
        {"NULL", QString(), "", "null"},
    };
    return cases;
}

class TextEscapingCli : public CliCatalogueTest
{
protected:
    void SetUp() override
    {
        // Runs first because the catalogue path opened below comes from the base fixture.
        CliCatalogueTest::SetUp();
        // One row per case, in the order of the cases: the text as Titre, a plain Artiste after it.
        CatalogueStore store;
        ASSERT_TRUE(store.open(catalogue)) << qPrintable(store.errorText());
        for (const TextCase &c : textCases()) {
            CatalogueStore::Values values;
            values[CatalogueFields::Titre] = c.text;
            // Stands in the column after Titre, so a tab that slipped through unescaped would push
            // it out of place.
            values[CatalogueFields::Artiste] = QStringLiteral("après");
            // The same in every row, so that the search for "f" finds them all and both commands
            // can be held to the same expectations.
            values[CatalogueFields::Nom_Fichier] = QStringLiteral("f");
            ASSERT_GT(store.insertRecord(values), 0) << qPrintable(store.errorText());
        }
    }
};

} // namespace

TEST_F(TextEscapingCli, ListAndSearchWriteEachTextOnItsOwnLineAndAsValidJson)
{
    const QStringList sources[] = {
        {"list", "--catalogue", catalogue},
        {"search", "--catalogue", catalogue, "Nom_Fichier", "f"},
    };
    for (const QStringList &source : sources) {
        SCOPED_TRACE(source.first().toStdString());
        const CliRun tsv = runCli(source);
        ASSERT_EQ(tsv.exitCode, 0) << tsv.err.constData();
        const QList<QByteArray> rows = outputLines(tsv.out);
        // A line feed written as it is would split its row and raise this count.
        ASSERT_EQ(rows.size(), qsizetype(textCases().size()));

        const CliRun json = runCli(source + QStringList{"--json"});
        ASSERT_EQ(json.exitCode, 0) << json.err.constData();
        QJsonParseError error;
        const QJsonArray parsed = QJsonDocument::fromJson(json.out, &error).array();
        ASSERT_EQ(error.error, QJsonParseError::NoError) << json.out.constData();
        ASSERT_EQ(parsed.size(), qsizetype(textCases().size()));

        for (size_t i = 0; i < textCases().size(); ++i) {
            const TextCase &c = textCases()[i];
            const QList<QByteArray> fields = rows.at(qsizetype(i)).split('\t');
            ASSERT_EQ(fields.size(), CatalogueFields::Count) << c.what;
            EXPECT_EQ(fields.at(CatalogueFields::Titre), c.tsv) << c.what;
            EXPECT_EQ(fields.at(CatalogueFields::Artiste), "après") << c.what;

            const QByteArray written = "\"Titre\":" + c.json + ",\"Artiste\":\"après\"";
            EXPECT_TRUE(json.out.contains(written)) << c.what << ": " << written.constData();
            const QJsonValue titre = parsed.at(qsizetype(i)).toObject().value(QStringLiteral("Titre"));
            // Comparing the texts alone would not do, because a null QString equals an empty one.
            EXPECT_EQ(titre.isNull(), c.text.isNull()) << c.what;
            EXPECT_EQ(titre.toString(), c.text) << c.what;
        }
    }
}

TEST(TextEscapingInfo, TagTextsInJsonAndInBlocks)
{
    struct Case {
        const char *what;
        QByteArray title; // Windows-1252 bytes of the tag
        QByteArray json;  // the JSON value of Titre
        QByteArray block; // the "Titre : " line's text
    };
    // The control character literals are split because a hexadecimal escape takes every hex digit
    // after it: "\x01b" would be read as one escape, not as the character 1 followed by b. In the
    // readable block, quotes, backslashes, tabs and control characters appear as they are. The
    // last case is stored as single bytes (C9, E9, 80) and must come out as UTF-8.
    const Case cases[] = {
        {"quote and backslash", "\"a\\b\"", "\"\\\"a\\\\b\\\"\"", "\"a\\b\""},
        {"tab", "a\tb", "\"a\\tb\"", "a\tb"},
        {"control character",
         "a\x01"
         "b",
         "\"a\\u0001b\"",
         "a\x01"
         "b"},
        {"Windows-1252", "\xC9t\xE9 \x80", "\"Été €\"", "Été €"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString file = dir.filePath(QString::fromUtf8(c.what) + ".mp3");
        Id3v1Fields tag;
        tag.title = c.title;
        ASSERT_TRUE(Mp3Builder(4096).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).id3v1(tag).writeTo(file));

        const CliRun json = runCli({"info", "--json", file});
        ASSERT_EQ(json.exitCode, 0) << c.what;
        // Unlike list and search, info puts a space after each comma and colon, so the pattern
        // differs from the one above.
        EXPECT_TRUE(json.out.contains(", \"Titre\": " + c.json + ", \"Artiste\": "))
            << c.what << ": " << json.out.constData();
        QJsonParseError error;
        QJsonDocument::fromJson(json.out, &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << c.what;

        const CliRun block = runCli({"info", file});
        ASSERT_EQ(block.exitCode, 0) << c.what;
        // The leading line feed ties Titre to the start of a line, and the artist, never set in
        // the tag, still gets its line with nothing after the separator.
        EXPECT_TRUE(block.out.contains("\nTitre : " + c.block + "\nArtiste : \n"))
            << c.what << ": " << block.out.constData();
    }
}
