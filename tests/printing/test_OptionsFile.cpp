// The column width table and the options file Trakola.opt.
#include "ChildProcess.h"
#include "ColumnTable.h"
#include "FileBytes.h"
#include "OptionsFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// Pins down how the 17 width texts travel between ColumnTable, the file and its readers.
// OptionsFile::write puts them on one line as quoted fields, parse splits bytes back into fields,
// and readTexts gives the whole default list when fewer than 17 fields are found. readWidths and
// widthOf then turn texts into numbers, with a default for each entry. Entries count from 1 in
// ColumnTable and widthOf, but from 0 in the lists. The constant below is the exact line the
// defaults must produce, and the tests that touch the disk work in temporary folders of their own.
const QByteArray defaultLine =
    "\"1500\",\"1500\",\"1000\",\"700\",\"800\",\"1500\",\"3000\",\"1350\",\"800\",\"680\","
    "\"1500\",\"1650\",\"1600\",\"550\",\"800\",\"700\",\"800\"\r\n";

} // namespace

TEST(ColumnTable, MapsEntriesBoxesFieldsAndGridColumns)
{
    EXPECT_EQ(ColumnTable::Count, 17);
    EXPECT_EQ(ColumnTable::widthBox(8), QStringLiteral("TextArchive"));
    EXPECT_EQ(ColumnTable::widthBox(9), QStringLiteral("Text8"));
    EXPECT_EQ(ColumnTable::label(4), QStringLiteral("Année :"));
    EXPECT_EQ(ColumnTable::label(12), QStringLiteral("Débit :"));
    EXPECT_EQ(ColumnTable::field(10), QStringLiteral("Durée"));
    EXPECT_EQ(ColumnTable::field(12), QStringLiteral("Debit"));
    // Entry numbers and grid columns drift apart once unsized grid columns lie between them, so an
    // entry must go through column() and entryForField(), not be used as a grid index.
    EXPECT_EQ(ColumnTable::column(13).field, 15); // Mode: grid column 15
    EXPECT_EQ(ColumnTable::column(13).printedColumn, 13);
    // 0 means that the entry has a width but no place in the printed report: entries 1 to 13 are
    // printed, 14 to 17 are not.
    EXPECT_EQ(ColumnTable::column(14).printedColumn, 0);
    // Grid columns Compteur, Frames and Taux are never sized from the file.
    for (int grid : {0, 13, 14})
        EXPECT_EQ(ColumnTable::entryForField(grid), 0) << grid;
    // Both directions must agree for every entry, and the names must keep the order of
    // CatalogueFields::userNames(). Inserting a field in one list alone breaks this.
    for (int entry = 1; entry <= 17; ++entry) {
        EXPECT_EQ(ColumnTable::entryForField(ColumnTable::column(entry).field), entry);
        EXPECT_EQ(ColumnTable::field(entry), CatalogueFields::userNames().at(entry - 1));
    }
}

TEST(OptionsFile, DefaultsAreWrittenAs112BytesAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trakola.opt"));
    ASSERT_TRUE(OptionsFile::write(ColumnTable::defaultTexts(), path));
    EXPECT_EQ(readBytes(path), defaultLine);
    // Nine widths of four digits and eight of three make 60 digits; 34 quotes, 16 commas and the
    // two bytes of the line end bring that to 112.
    EXPECT_EQ(readBytes(path).size(), 112);
    // Starts as the opposite of the expected answer, so the check fails if readTexts leaves it
    // unset.
    bool fromFile = false;
    EXPECT_EQ(OptionsFile::readTexts(path, &fromFile), ColumnTable::defaultTexts());
    EXPECT_TRUE(fromFile);
}

TEST(OptionsFile, TextsRoundTripAsTheyStandEmptyOnesIncluded)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trakola.opt"));
    QStringList texts = ColumnTable::defaultTexts();
    // A null QString is written as an empty quoted field and comes back as an empty text; QString
    // compares the two as equal, so the lists still match.
    texts[0] = QString();
    texts[6] = QStringLiteral("9999");
    texts[16] = QStringLiteral("0");
    ASSERT_TRUE(OptionsFile::write(texts, path));
    EXPECT_TRUE(readBytes(path).startsWith("\"\",\"1500\""));
    EXPECT_EQ(OptionsFile::readTexts(path), texts);
    // The text stays empty in the list, and the default comes in only when a number is asked for.
    // A "0" is a valid width and must not be taken for a missing one.
    const auto widths = OptionsFile::readWidths(path);
    EXPECT_EQ(widths[0], 1500); // empty: the entry's default
    EXPECT_EQ(widths[6], 9999);
    EXPECT_EQ(widths[16], 0);
}

TEST(OptionsFile, MissingShortOrUnreadableFilesGiveTheDefaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trakola.opt"));
    const QStringList defaults = ColumnTable::defaultTexts();
    bool fromFile = true;
    EXPECT_EQ(OptionsFile::readTexts(path, &fromFile), defaults); // missing
    EXPECT_FALSE(fromFile);

    // An incomplete file is dropped whole, not filled up: with "1","2","3" the first width is
    // 1500, not 1.
    for (const QByteArray &content :
         {QByteArray(), QByteArray("\"1\",\"2\",\"3\"\r\n"), QByteArray("\r\n\r\n")}) {
        ASSERT_TRUE(writeBytes(path, content));
        EXPECT_EQ(OptionsFile::readTexts(path, &fromFile), defaults) << content.constData();
        EXPECT_FALSE(fromFile);
        EXPECT_EQ(OptionsFile::readWidths(path)[0], 1500);
    }

    const QString folder = dir.filePath(QStringLiteral("dossier.opt"));
    // A folder under the file's name exists but can't be read as a file, so testing for existence
    // alone would not be enough.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("dossier.opt")));
    EXPECT_EQ(OptionsFile::readTexts(folder), defaults); // unreadable
}

TEST(OptionsFile, AFifoInTheFilesPlaceGivesTheDefaultsAtOnce)
{
    // No writer ever opens the FIFO: a reader that opened it would wait forever. The read runs in
    // a child process, which its alarm ends if it waits.
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("Trakola.opt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The child reports through its return value, because a gtest failure recorded in a child
    // process would not reach the parent. 0 means that the defaults came back and fromFile was
    // cleared, 1 that either was wrong.
    const int result = runInChild(
        [&] {
            bool fromFile = true;
            return OptionsFile::readTexts(fifo, &fromFile) == ColumnTable::defaultTexts() && !fromFile ? 0
                                                                                                       : 1;
        },
        60);
    EXPECT_EQ(result, 0) << "-1: the reader waited on the FIFO";
}

TEST(OptionsFile, TheReadingRule)
{
    struct Case {
        QByteArray content;
        int index;
        const char *expected;
    };
    // Builds 10,20,30,40,50 then a line end, 60 to 100 then a line end, and so on. Index 5 is
    // therefore the first field of the second line, and 17 is followed by a comma that must not
    // matter.
    QByteArray many;
    for (int i = 1; i <= 17; ++i)
        many += QByteArray::number(i * 10) + (i % 5 == 0 ? "\r\n" : ",");
    // parse only splits and doesn't ask for numbers, which is why letters pass. mid(7) cuts the
    // first field of the default line, six bytes with its quotes, and its comma.
    const Case cases[] = {
        {"  \"100\"," + defaultLine.mid(7), 0, "100"},                      // blanks before a field
        {"100 ,200,300,400,500,600,700,800,900,1,2,3,4,5,6,7,8", 0, "100"}, // unquoted, blank after
        {"100 ,200,300,400,500,600,700,800,900,1,2,3,4,5,6,7,8", 16, "8"},  // no line end at all
        {"\"1,5\",2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17\r\n", 0, "1,5"},  // comma inside quotes
        {many, 5, "60"},                                                    // line ends separate too
        {many, 16, "170"},
        {defaultLine + "\"9\",\"9\"\r\nanything", 16, "800"}, // beyond the 17th: ignored
        {"a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q\n", 16, "q"},     // LF alone
    };
    for (const Case &c : cases) {
        QStringList fields;
        ASSERT_TRUE(OptionsFile::parse(c.content, fields)) << c.content.constData();
        EXPECT_EQ(fields.at(c.index), QString::fromLatin1(c.expected)) << c.content.constData();
    }
}

TEST(OptionsFile, NumbersForReadersThatNeedThem)
{
    struct Case {
        const char *text;
        int entry;
        double expected;
    };
    const Case cases[] = {
        {"2000", 1, 2000},
        {"1234", 2, 1234},
        {"", 3, 1000},
        {"abc", 4, 700},
        {"12abc", 5, 800},
        {"-5", 6, 1500},
        {"0", 7, 0},
        {" 900 ", 8, 900},
        {"inf", 9, 800},
        {"nan", 10, 680},
        // Kept within the four digits of a width box.
        {"9999", 11, 9999},
        {"10000", 12, 9999},
        {"1e308", 13, 9999},
        {"12345678901234567890", 14, 9999},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OptionsFile::widthOf(QString::fromUtf8(c.text), c.entry), c.expected) << c.text;
}

TEST(OptionsFile, TextsThatCannotStandInTheFileAreRefusedAndTheFileKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Trakola.opt"));
    ASSERT_TRUE(OptionsFile::write(ColumnTable::defaultTexts(), path));
    // A quote or a line end would split or end the field on the next read, and the euro sign has
    // no code in Latin-1, so none of the three could be read back as it was.
    for (const QString &bad : {QStringLiteral("12\"3"), QStringLiteral("1\r\n2"), QStringLiteral("€")}) {
        QStringList texts = ColumnTable::defaultTexts();
        texts[3] = bad;
        QString error;
        EXPECT_FALSE(OptionsFile::write(texts, path, &error));
        // Index 3 is entry 4, whose label is "Année :"; the message must tell the user which box
        // to correct.
        EXPECT_TRUE(error.contains(QStringLiteral("Année"))) << qPrintable(error);
        // A refused text must leave the earlier file whole, byte for byte, so a write may not
        // truncate it before all the texts are checked.
        EXPECT_EQ(readBytes(path), defaultLine);
    }
    QString error;
    // A list of any length other than 17 would make a file that the reader rejects; here one text
    // is refused.
    EXPECT_FALSE(OptionsFile::write(QStringList{QStringLiteral("1")}, path, &error));
    EXPECT_EQ(readBytes(path), defaultLine);
    // The missing folder is not created; the write fails and says so.
    EXPECT_FALSE(OptionsFile::write(ColumnTable::defaultTexts(),
                                    dir.filePath(QStringLiteral("absent/Trakola.opt")), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(OptionsFile, ReadingEdges)
{
    // The numbers from..to as texts.
    auto numbers = [](int from, int to) {
        QStringList l;
        for (int i = from; i <= to; ++i)
            l << QString::number(i);
        return l;
    };
    auto joined = [](const QStringList &l) { return l.join(QLatin1Char(',')).toLatin1(); };
    const QStringList defaults = ColumnTable::defaultTexts();
    // Two halves of a full set, so that a case can put its separator between fields 8 and 9.
    const QByteArray first8 = joined(numbers(1, 8)), last9 = joined(numbers(9, 17));
    struct Case {
        const char *name;
        QByteArray content;
        QStringList expected; // empty: fewer than 17 fields, the file is not used
    };
    // Line ends close a field even inside quotes: "2, line end, 3" gives 2 and then 3, whose stray
    // quote is dropped. A comma followed by a line end leaves an empty field, so first8, the empty
    // one and last9 make 18 fields; the 17th is then 16 and the last is cut. Blank lines add no
    // field.
    const Case cases[] = {
        {"unterminated quote ends at the line end", "\"1\",\"2\",\"3\r\n" + joined(numbers(4, 17)) + "\r\n",
         numbers(1, 17)},
        {"unterminated quote on the last line", joined(numbers(1, 16)) + ",\"17", numbers(1, 17)},
        {"quoted field holding a line end", "\"1\",\"2\r\n3\"," + joined(numbers(4, 17)) + "\r\n",
         numbers(1, 17)},
        {"lone LF and lone CR end lines too", first8 + "\n" + last9 + "\r", numbers(1, 17)},
        {"trailing comma before a line end: an empty field", first8 + ",\r\n" + last9 + "\r\n",
         numbers(1, 8) + QStringList{QString()} + numbers(9, 16)},
        {"trailing comma at the end of the file: an empty field", joined(numbers(1, 16)) + ",",
         numbers(1, 16) + QStringList{QString()}},
        {"two commas: an empty field between", "1,,3," + joined(numbers(4, 17)) + "\r\n",
         QStringList{"1", "", "3"} + numbers(4, 17)},
        {"blank line before the line", "\r\n" + defaultLine, defaults},
        {"blank lines and a line of blanks between lines", first8 + "\r\n\r\n \t \r\n\n" + last9 + "\r\n",
         numbers(1, 17)},
        {"blank line after a trailing comma", first8 + ",\r\n\r\n" + last9,
         numbers(1, 8) + QStringList{QString()} + numbers(9, 16)},
        {"blanks before fields", "  \"1\",\t2, 3 ,\t \"4\"," + joined(numbers(5, 17)), numbers(1, 17)},
        {"text after a closing quote is dropped", "\"1\"x,\"2\" y," + joined(numbers(3, 17)), numbers(1, 17)},
        {"quotes inside an unquoted field are dropped", "1\"0,2," + joined(numbers(3, 17)),
         QStringList{"10"} + numbers(2, 17)},
        {"quoted field holding a comma", "\"1,5\"," + joined(numbers(2, 17)),
         QStringList{"1,5"} + numbers(2, 17)},
        {"extra text after the 17th field", defaultLine + "\"1\",\"2\"\r\nencore", defaults},
        {"17th field followed by text on its line", joined(numbers(1, 17)) + ",18,19\r\n", numbers(1, 17)},
        {"fewer than 17 fields", joined(numbers(1, 16)) + "\r\n", {}},
        {"only blank lines", "\r\n\r\n  \r\n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList fields;
        // parse returns true exactly when it finds 17 fields. A list holding empty texts is not
        // itself empty, so an empty expected list can stand for refusal.
        EXPECT_EQ(OptionsFile::parse(c.content, fields), !c.expected.isEmpty());
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(fields, c.expected);
        }
        // Whatever the file holds, what the readers get can be written back.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Trakola.opt"));
        ASSERT_TRUE(writeBytes(path, c.content));
        const QStringList read = OptionsFile::readTexts(path);
        EXPECT_EQ(read, c.expected.isEmpty() ? defaults : c.expected);
        const QString rewritten = dir.filePath(QStringLiteral("rewritten.opt"));
        // Parsed fields hold neither quotes nor line ends, so write must accept them. If parse let
        // one through, a file that was read could no longer be saved.
        ASSERT_TRUE(OptionsFile::write(read, rewritten));
        EXPECT_EQ(OptionsFile::readTexts(rewritten), read);
    }
}
