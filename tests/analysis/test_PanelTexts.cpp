// The texts of the detail and tag panels for one file, SecondeEnHeure, the size text and the
// genre table.
#include "FileSample.h"
#include "Genres.h"
#include "Mp3Builder.h"
#include "Mp3Header.h"
#include "OrdinaryUser.h"
#include "PanelTexts.h"
#include "TestFiles.h"
#include "clsMP3.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

const QByteArray kWorked("\xFF\xFB\x90\x64", 4);
const QLocale kFrench(QLocale::French, QLocale::France);

// The detail labels in display order: lblTaille2, lblDuree2, lblMpg, lblBitFrame, lblHzSon,
// lblCrc2, lblCopyright2, lblOriginal2, lblEmphasis2.
QStringList details(const PanelTexts &t)
{
    // The order is part of the contract: the expected lists are compared by position, so a field
    // moved here must move in each of them and in the PanelBytes overload.
    return {t.taille2, t.duree2, t.mpg, t.bitFrame, t.hzSon, t.crc2, t.copyright2, t.original2, t.emphasis2};
}
QStringList tagTexts(const PanelTexts &t)
{
    return {t.titre, t.artiste, t.album, t.annee, t.commentaire, t.genreText, t.genreNum};
}
// Nothing at all is shown, as for an empty file or a path that is not a readable file. This
// differs from kAnalyserReset, where the analysis was tried and its starting values are shown.
const QStringList kResetDetails = {"", "", "", "", "", "", "", "", ""};
// Values shown when the analysis got nowhere. The length is "0" even though the file has bytes: it
// comes from the analyser, while tailleFichier still gives the real size.
const QStringList kAnalyserReset = {
    "0", "0:00", "MPEG 0.0 layer 0", "0kbit, 0 frames", "0Hz ", "Faux", "Faux", "Faux", ""};
// Without a tag the genre text falls back to "Other" but the number stays empty. That tells it
// apart from a tag with an unknown genre, which shows its number.
const QStringList kNoTag = {"", "", "", "", "", "Other", ""};

// GoogleTest makes a new fixture for each test, so each one starts with an empty folder and names
// such as a.mp3 can be used again.
class Panel : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

TEST_F(Panel, WorkedExampleWithATag)
{
    ASSERT_TRUE(Mp3Builder(4000000)
                    .header(0, kWorked)
                    .id3v1({"Titre", "Artiste", "Album", "1999", "Commentaire", 0})
                    .writeTo(path("a.mp3")));
    const PanelTexts t = panelTextsFor(path("a.mp3"), kFrench);
    // 4000000 / 1048576 = 3.8147, shown with two decimals and the French comma.
    EXPECT_EQ(t.tailleFichier, "3,81 Mo");
    EXPECT_EQ(t.fileLength, 4000000);
    // "MPEG 3.0 layer 1" shows the raw header codes, version bits 11 and layer bits 01, which
    // stand for MPEG-1 Layer III. The frame length is 144 * 128000 / 44100 = 417.96, cut to 417;
    // 4000000 / 417 gives 9592 frames, and at 38.5 frames a second that is 249 s, or 4:09.
    EXPECT_EQ(details(t), QStringList({"4000000", "4:09", "MPEG 3.0 layer 1", "128kbit, 9592 frames",
                                       "44100Hz Joint Stereo", "Faux", "Faux", "Vrai", "None"}));
    EXPECT_TRUE(t.hasTag);
    EXPECT_EQ(tagTexts(t), QStringList({"Titre", "Artiste", "Album", "1999", "Commentaire", "Blues", "0"}));
    EXPECT_EQ(t.genreIndex, 0);
    EXPECT_TRUE(t.problem.isEmpty());
}

// The cases below fill this by position, so a new or moved field changes the meaning of each of
// them.
struct PanelCase {
    const char *name;
    Mp3Builder file;
    const char *size;
    QStringList details;
    QStringList tag;
    int genreIndex;
};

// GoogleTest finds this overload through the namespace of PanelCase and uses it to print the
// parameter. Without it, a failure would show the raw bytes of the struct.
void PrintTo(const PanelCase &c, std::ostream *os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base next to the one Panel already has.
class PanelTable : public Panel, public ::testing::WithParamInterface<PanelCase>
{
};

// The same texts as UTF-8 bytes, as the command line writes them.
QStringList details(const PanelBytes &b)
{
    // A bool cannot say "not shown", so detailsShown decides whether the word appears. When it is
    // false the three truth texts are empty, which is what kResetDetails expects.
    const auto truth = [&](bool v) { return b.detailsShown ? QString::fromLatin1(truthWord(v)) : QString(); };
    return {b.taille2.toString(),  b.duree2.toString(), b.mpg.toString(),
            b.bitFrame.toString(), b.hzSon.toString(),  truth(b.crc),
            truth(b.copyright),    truth(b.original),   b.emphasis2.toString()};
}
QStringList tagTexts(const PanelBytes &b)
{
    return {b.titre.toString(),   b.artiste.toString(),     b.album.toString(),
            b.annee.toString(),   b.commentaire.toString(), QString::fromLatin1(b.genreName()),
            b.genreNum.toString()};
}

TEST_P(PanelTable, ShowsTheFile)
{
    const PanelCase &c = GetParam();
    ASSERT_TRUE(c.file.writeTo(path("f.mp3")));
    const PanelTexts t = panelTextsFor(path("f.mp3"), kFrench);
    EXPECT_EQ(t.tailleFichier, c.size);
    EXPECT_EQ(details(t), c.details);
    EXPECT_EQ(tagTexts(t), c.tag);
    EXPECT_EQ(t.genreIndex, c.genreIndex);

    Mp3Header header;
    // The same file goes through the byte form, with the same expected values as above, so a
    // change made to only one of the two forms fails here.
    const PanelBytes b = panelBytesFor(sampleForPanels(path("f.mp3")), header, DecimalPoint(kFrench));
    EXPECT_EQ(b.tailleFichier.toString(), c.size);
    EXPECT_EQ(details(b), c.details);
    EXPECT_EQ(tagTexts(b), c.tag);
    EXPECT_EQ(b.genreIndex(), c.genreIndex);
    // PanelCase has no expected length, so the two forms are checked against each other.
    EXPECT_EQ(b.fileLength, t.fileLength);
}

// The names of the cases become the suffixes of the test names, so they must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Files, PanelTable,
    ::testing::Values(
        // An empty file: the size and nothing else, even with bytes that would be a tag elsewhere.
        PanelCase{"Empty", Mp3Builder(0), "0 Mo", kResetDetails, kNoTag, 12},
        // No tag: header texts, empty tag texts, genre Other.
        PanelCase{"NoTag",
                  Mp3Builder(1000000).header(0, QByteArray("\xFF\xFB\x94\x64", 4)),
                  "0,95 Mo",
                  {"1000000", "1:20", "MPEG 3.0 layer 1", "128kbit, 2604 frames", "48000Hz Joint Stereo",
                   "Faux", "Faux", "Vrai", "None"},
                  kNoTag,
                  12},
        // A 3000-byte file (0 Mo once rounded) still shows its tag; the analysis fails.
        PanelCase{"SmallFileKeepsItsTag",
                  Mp3Builder(3000).header(0, kWorked).id3v1({"Court", "", "", "", "", 17}),
                  "0 Mo",
                  kAnalyserReset,
                  {"Court", "", "", "", "", "Rock", "17"},
                  17},
        // Genre 255: number shown, list on Other.
        PanelCase{"Genre255",
                  Mp3Builder(3000).id3v1({"X", "", "", "", "", 255}),
                  "0 Mo",
                  kAnalyserReset,
                  {"X", "", "", "", "", "Other", "255"},
                  12},
        PanelCase{"Genre148",
                  Mp3Builder(3000).id3v1({"X", "", "", "", "", 148}),
                  "0 Mo",
                  kAnalyserReset,
                  {"X", "", "", "", "", "Other", "148"},
                  12},
        PanelCase{"Genre147",
                  Mp3Builder(3000).id3v1({"X", "", "", "", "", 147}),
                  "0 Mo",
                  kAnalyserReset,
                  {"X", "", "", "", "", "Synthpop", "147"},
                  147},
        // Genre byte 32 (a space) is Classical.
        PanelCase{"Genre32",
                  Mp3Builder(3000).id3v1({"", "", "", "", "", 32}),
                  "0 Mo",
                  kAnalyserReset,
                  {"", "", "", "", "", "Classical", "32"},
                  32},
        // 3 565 158 bytes: 3.39999 Mo -> 3,4 Mo. Reserved version: texts as far as the analysis went.
        PanelCase{
            "ReservedVersion",
            Mp3Builder(3565158).header(0, QByteArray("\xFF\xEB\x90\x64", 4)),
            "3,4 Mo",
            {"3565158", "0:00", "MPEG 1.0 layer 1", "128kbit, 0 frames", "0Hz ", "Faux", "Faux", "Vrai", ""},
            kNoTag,
            12},
        // A rejected candidate and nothing else: its rate and codes stay on the panel.
        PanelCase{"RateIndex3",
                  Mp3Builder(20000).header(100, QByteArray("\xFF\xFD\x9C\x64", 4)),
                  "0,02 Mo",
                  {"20000", "0:00", "MPEG 3.0 layer 2", "160kbit, 0 frames", "99999Hz ", "Faux", "Faux",
                   "Faux", ""},
                  kNoTag,
                  12},
        // MPEG-2 Layer II, CRC, copyright, emphasis 50/15: 144 * 64000 / 24000 = 384; 100000 / 384 = 260.4;
        // 260 / 32.5 = 8 s.
        PanelCase{"Mpeg2LayerII",
                  Mp3Builder(100000).header(0, QByteArray("\xFF\xF4\x84\x0D", 4)),
                  "0,1 Mo",
                  {"100000", "0:08", "MPEG 2.0 layer 2", "64kbit, 260 frames", "24000Hz Stereo", "Vrai",
                   "Vrai", "Vrai", "50/15 ms"},
                  kNoTag,
                  12}),
    [](const auto &info) { return std::string(info.param.name); });

// The frame count is rounded, not cut: 30000000 / 216 = 138888.9 gives 138889. The minutes are not
// carried into hours: 4996 s = 83 * 60 + 16.
TEST_F(Panel, LongDurationsAreNotCutAt59Minutes)
{
    // 48 kbit/s MPEG-1 Layer III at 32000 Hz: L = 216; 30 000 000 / 216 = 138889 frames; / 27.8 = 4996 s.
    ASSERT_TRUE(Mp3Builder(30000000).header(0, QByteArray("\xFF\xFB\x38\x00", 4)).writeTo(path("long.mp3")));
    EXPECT_EQ(panelTextsFor(path("long.mp3"), kFrench).duree2, "83:16");
}

TEST_F(Panel, FiveGiBSparseFile)
{
    // 5 * 2^30 = 5368709120 does not fit in 32 bits, so a length or offset narrowed to int
    // anywhere on the way would change the texts below. The LL suffix keeps the shift itself in 64
    // bits.
    ASSERT_TRUE(
        Mp3Builder(5LL << 30).header(0, kWorked).id3v1({"Gros", "", "", "", "", 1}).writeTo(path("big.mp3")));
    const PanelTexts t = panelTextsFor(path("big.mp3"), kFrench);
    EXPECT_EQ(t.tailleFichier, "5120 Mo");
    EXPECT_EQ(t.taille2, "5368709120");
    // 12874602 frames / 38.5 = 334405 s = 5573 * 60 + 25.
    EXPECT_EQ(t.duree2, "5573:25");
    EXPECT_EQ(t.bitFrame, "128kbit, 12874602 frames");
    // An ID3v1 tag is the last 128 bytes of a file, so finding this title means reading beyond the
    // 4 GiB offset.
    EXPECT_EQ(t.titre, "Gros");
}

TEST_F(Panel, NumbersFollowTheLocale)
{
    ASSERT_TRUE(Mp3Builder(3565158).writeTo(path("a.mp3")));
    // 3.39999 rounds to 3.40 and the trailing zero is dropped.
    EXPECT_EQ(panelTextsFor(path("a.mp3"), QLocale::c()).tailleFichier, "3.4 Mo");
    EXPECT_EQ(panelTextsFor(path("a.mp3"), QLocale(QLocale::German)).tailleFichier, "3,4 Mo");
    EXPECT_EQ(panelTextsFor(path("a.mp3"), QLocale(QLocale::English, QLocale::UnitedStates)).tailleFichier,
              "3.4 Mo");
    // The default locale (French for these tests) when none is given; truth words stay French.
    EXPECT_EQ(panelTextsFor(path("a.mp3")).tailleFichier, "3,4 Mo");
    EXPECT_EQ(panelTextsFor(path("a.mp3"), QLocale::c()).crc2, "Faux");
}

TEST_F(Panel, ThingsThatAreNotReadableFiles)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("d.mp3"));
    // Nobody ever writes to this FIFO, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.mp3")).constData(), 0644), 0);
    for (const QString &p : {path("missing.mp3"), path("d.mp3"), path("fifo.mp3"), QString()}) {
        const PanelTexts t = panelTextsFor(p, kFrench);
        EXPECT_EQ(t.tailleFichier, "0 Mo") << qPrintable(p);
        EXPECT_EQ(t.fileLength, 0);
        EXPECT_EQ(details(t), kResetDetails) << qPrintable(p);
        EXPECT_EQ(tagTexts(t), kNoTag);
        EXPECT_FALSE(t.problem.isEmpty()) << qPrintable(p);
    }
}

TEST_F(Panel, FileWithoutReadPermission)
{
    // Its length shows, its tag and header cannot be read: the analyser's reset values.
    ASSERT_TRUE(
        Mp3Builder(4000000).header(0, kWorked).id3v1({"Secret", "", "", "", "", 1}).writeTo(path("n.mp3")));
    // Owner write permission only: the length can still be looked up, but opening the file for
    // reading fails.
    ASSERT_EQ(::chmod(QFile::encodeName(path("n.mp3")).constData(), 0200), 0);
    // QTemporaryDir creates its folder for the owner alone. Another user must be able to pass
    // through it, or even the length of the file would be out of reach.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    // The outcome is a number, not an EXPECT: 1 for wrong texts, 2 for a missing problem text, 0
    // when all is right. Negative values are left to runWithoutPrivileges.
    auto check = [&]() -> int {
        const PanelTexts t = panelTextsFor(path("n.mp3"), kFrench);
        if (t.tailleFichier != "3,81 Mo" || details(t) != kAnalyserReset || tagTexts(t) != kNoTag)
            return 1;
        return t.problem.isEmpty() ? 2 : 0;
    };
    // The superuser reads anything: the check runs as an ordinary user then.
    const int result = runWithoutPrivileges(check);
    // Negative means the check could not run as an ordinary user, so it says nothing about the
    // panel and the test is skipped.
    if (result < 0)
        GTEST_SKIP() << "cannot switch to an ordinary user";
    EXPECT_EQ(result, 0);
}

TEST_F(Panel, AnalyserKeepsTheValuesOfTheFileShown)
{
    ASSERT_TRUE(Mp3Builder(4000000).header(0, kWorked).writeTo(path("a.mp3")));
    clsMP3 analyser;
    // The spy must be connected before the analysis, as it counts only signals sent after its
    // creation.
    QSignalSpy spy(&analyser, &clsMP3::ReadComplete);
    const PanelTexts t = panelTextsFor(path("a.mp3"), analyser, kFrench);
    EXPECT_EQ(t.duree2, "4:09");
    EXPECT_EQ(analyser.filename(), path("a.mp3"));
    // 249 s is the 4:09 shown above.
    EXPECT_EQ(analyser.seconds(), 249);
    EXPECT_EQ(spy.count(), 1);
    // An empty file stops before the analysis: the analyser is left reset, no signal.
    ASSERT_TRUE(writeBytes(path("e.mp3"), QByteArray()));
    panelTextsFor(path("e.mp3"), analyser, kFrench);
    EXPECT_EQ(analyser.seconds(), 0);
    EXPECT_EQ(analyser.filename(), path("e.mp3"));
    // Still the one signal of the first file.
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(Panel, NeverShowsAValueOfThePreviousFile)
{
    ASSERT_TRUE(
        Mp3Builder(4000000).header(0, kWorked).id3v1({"Un", "", "", "", "", 1}).writeTo(path("a.mp3")));
    ASSERT_TRUE(Mp3Builder(5000).writeTo(path("b.mp3")));
    clsMP3 analyser;
    panelTextsFor(path("a.mp3"), analyser, kFrench);
    // The same analyser goes from a file with header and tag to one with neither. Only the length
    // may be new; any other value not at its reset state would be left over from a.mp3.
    const PanelTexts t = panelTextsFor(path("b.mp3"), analyser, kFrench);
    EXPECT_EQ(details(t), QStringList({"5000", "0:00", "MPEG 0.0 layer 0", "0kbit, 0 frames", "0Hz ", "Faux",
                                       "Faux", "Faux", ""}));
    EXPECT_EQ(tagTexts(t), kNoTag);
}

TEST(PanelFormats, MegabytesText)
{
    // 5242 and 5243 lie on either side of half a hundredth: 5242 / 1048576 = 0.004999 rounds to 0,
    // 5243 / 1048576 = 0.0050001 to 0,01. A negative size shows as zero.
    const std::pair<qint64, const char *> cases[] = {
        {0, "0 Mo"},         {5242, "0 Mo"},       {5243, "0,01 Mo"},
        {1048576, "1 Mo"},   {1572864, "1,5 Mo"},  {131072, "0,12 Mo"}, // 0.125: half to even
        {393216, "0,38 Mo"},                                            // 0.375: half to even
        {3565158, "3,4 Mo"}, {4000000, "3,81 Mo"}, {1048576LL * 12345 + 10, "12345 Mo"},
        {-1, "0 Mo"}};
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(megabytesText(bytes, kFrench), text) << bytes;
}

TEST(PanelFormats, SecondeEnHeure)
{
    EXPECT_EQ(SecondeEnHeure(3725), "1 Heures, 2 Minutes et 5 Secondes");
    EXPECT_EQ(SecondeEnHeure(59), "0 Heures, 0 Minutes et 59 Secondes");
    EXPECT_EQ(SecondeEnHeure(0), "0 Heures, 0 Minutes et 0 Secondes");
    EXPECT_EQ(SecondeEnHeure(3600 * 100 + 60), "100 Heures, 1 Minutes et 0 Secondes");
    // 2777777 * 3600 = 9999997200 leaves 2800 s = 46 * 60 + 40. The input exceeds 32 bits, and
    // hours are never carried into days.
    EXPECT_EQ(SecondeEnHeure(10000000000LL), "2777777 Heures, 46 Minutes et 40 Secondes");
}

TEST(PanelFormats, TruthWords)
{
    EXPECT_EQ(truthText(true), "Vrai");
    EXPECT_EQ(truthText(false), "Faux");
}

TEST(GenreTable, NamesLetterForLetter)
{
    // A copy that is not const, because removeDuplicates() below works in place.
    QStringList names = Genres::names();
    // An ASSERT, so that a shorter list ends the test before names.at(n) goes out of range.
    ASSERT_EQ(names.size(), 148);
    // Spaces and spellings are compared exactly as they stand, so tidying a name in the table
    // fails here.
    const std::pair<int, const char *> spots[] = {{0, "Blues"},
                                                  {7, "Hip -Hop"},
                                                  {12, "Other"},
                                                  {14, "R&b"},
                                                  {27, "Trip -Hop"},
                                                  {32, "Classical"},
                                                  {53, "Pop -Folk"},
                                                  {67, "Psychadelic"},
                                                  {71, "Lo -Fi"},
                                                  {85, "Bebob"},
                                                  {93, "Psychedelic Rock"},
                                                  {100, "Humour"},
                                                  {124, "Euro - House"},
                                                  {128, "Club - House"},
                                                  {132, "BritPop"},
                                                  {136, "Christian Gangsta Rap"},
                                                  {146, "JPop"},
                                                  {147, "Synthpop"}};
    for (const auto &[n, name] : spots) {
        EXPECT_EQ(names.at(n), name) << n;
        EXPECT_EQ(Genres::name(n), name) << n;
    }
    // 148 is one past the last genre. Genres::name() answers with an empty text outside 0 to 147,
    // where names.at() must not be called.
    EXPECT_TRUE(Genres::name(148).isEmpty());
    EXPECT_TRUE(Genres::name(-1).isEmpty());
    EXPECT_EQ(Genres::name(Genres::Other), "Other");
    // The return value is the number of entries removed, so 0 means all 148 names differ.
    EXPECT_EQ(names.removeDuplicates(), 0); // last: it may change the list
}

} // namespace
