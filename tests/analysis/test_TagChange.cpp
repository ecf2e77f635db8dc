// The tag editor's rules, shared by "Mettre à jour" and trakola-cli tag.
#include "Genres.h"
#include "TagChange.h"

#include <gtest/gtest.h>

// Pins the rules that turn typed text into tag values and merge them with a tag. TagRules turns a
// genre or track text into a number, or into no value when it refuses the text; the case tables
// write that refusal as -1. TagChange carries the fields given, and appliedTo lays them over the
// current tag, or over an empty one when there is none.
TEST(TagRules, GenresByNumberOrByNameWhateverTheCaseAccentsAndBlanks)
{
    struct Case {
        const char *text;
        int genre; // -1: unknown
    };
    const Case cases[] = {
        {"7", 7},     {"0", 0},     {"147", 147},     {"148", -1},         {"-1", -1},
        {"rock", 17}, {"ROCK", 17}, {"hip-hop", 7},   {"Hip -Hop", 7},     {"  Other ", 12},
        {"rok", -1},  {"", -1},     {"Pop/Funk", 62}, {"euro-house", 124}, {"Rock & Roll", 78},
    };
    for (const Case &c : cases) {
        const std::optional<int> g = TagRules::genreFromText(QString::fromUtf8(c.text));
        EXPECT_EQ(g.value_or(-1), c.genre) << c.text;
    }
    // value(0) gives an empty string when the list is empty, so finding nothing close fails the
    // comparison instead of an index check.
    EXPECT_EQ(TagRules::closestGenres(QStringLiteral("rok")).value(0), QStringLiteral("Rock"));
    EXPECT_EQ(TagRules::closestGenres(QStringLiteral("tech")).value(0), QStringLiteral("Techno"));
}

TEST(TagRules, AChangeKeepsTheFieldsNotGiven)
{
    Id3v1Tag current;
    current.title = QStringLiteral("Ancien");
    current.artist = QStringLiteral("Quelqu'un");
    current.year = QStringLiteral("1999");
    current.genre = 17;

    TagChange change;
    change.title = QStringLiteral("Un titre de plus de trente caractères, vraiment");
    // Characters other than digits are dropped from a year: 2a0b1x9 becomes 2019.
    change.year = QStringLiteral("2a0b1x9");
    const Id3v1Tag tag = change.appliedTo(current);
    // An ID3v1 title holds 30 characters, so the text is cut in the middle of "caractères".
    EXPECT_EQ(tag.title, QStringLiteral("Un titre de plus de trente car"));
    EXPECT_EQ(tag.artist, QStringLiteral("Quelqu'un"));
    EXPECT_EQ(tag.year, QStringLiteral("2019"));
    EXPECT_EQ(tag.genre, 17);

    // Without a tag: the other fields empty, the genre "Other".
    const Id3v1Tag fresh = TagChange().appliedTo(std::nullopt);
    EXPECT_TRUE(fresh.title.isEmpty() && fresh.year.isEmpty());
    EXPECT_EQ(fresh.genre, Genres::Other);
}

TEST(TagRules, TrackNumbersAreKeptReplacedOrRemoved)
{
    struct Case {
        const char *text;
        int track; // -1: refused
    };
    const Case cases[] = {{"7", 7},    {" 12 ", 12}, {"0", 0},     {"255", 255},
                          {"256", -1}, {"-1", -1},   {"3/12", -1}, {"", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(TagRules::trackFromText(QString::fromUtf8(c.text)).value_or(-1), c.track) << c.text;

    Id3v1Tag current;
    current.track = 4;
    TagChange change;
    change.title = QStringLiteral("Autre");
    EXPECT_EQ(change.appliedTo(current).track, 4); // not given: the file's own
    change.track = 9;
    EXPECT_EQ(change.appliedTo(current).track, 9);
    // Zero is a given value, unlike an unset track: it replaces the 4 and so removes the number.
    change.track = 0;
    EXPECT_EQ(change.appliedTo(current).track, 0);
}
