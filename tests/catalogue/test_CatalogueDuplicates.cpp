// Rows that are the same piece by their tags: title and artist as the keyword search compares them,
// durations within 2 seconds; and by their audio hash.
#include "CatalogueDuplicates.h"

#include "CatalogueFields.h"

#include <gtest/gtest.h>

namespace
{

// Checks how rows are gathered into groups of duplicates, by their tags and by a hash, without any
// file or database. Each grouping test builds its rows with row() and turns the groups into one
// string with summary(): keys joined by commas, groups joined by bars. One comparison thus fixes
// who is in a group, the order inside it and the order of the groups, and a row left out of the
// string was put in no group. The parsing of durations, on which the 2 second rule rests, is
// tested by itself.
PackedRecord row(qint64 compteur, const QString &title, const QString &artist, const QString &duration)
{
    PackedRecord::Values v;
    v[CatalogueFields::Titre] = title;
    v[CatalogueFields::Artiste] = artist;
    v[CatalogueFields::Duree] = duration;
    return PackedRecord(compteur, v);
}

QString summary(const CatalogueDuplicates::Groups &groups)
{
    QStringList out;
    for (const auto &g : groups) {
        QStringList ids;
        for (const PackedRecord *r : g)
            ids << QString::number(r->compteur());
        out << ids.join(QLatin1Char(','));
    }
    return out.join(QLatin1Char('|'));
}

} // namespace

TEST(CatalogueDuplicates, ByTagsIgnoresCaseAndTheFormOfAccentsAndKeepsDurationsWithinTwoSeconds)
{
    // In seconds, row 1 is 238, row 2 is 240, row 3 is 241 and row 10 is 242. Row 3 is 1 s from
    // row 2 but 3 s from row 1, so it stays out of their group: the distance counts from the first
    // row of a group, not from its neighbour. Rows 6 and 7 agree in artist and duration, yet an
    // absent title matches nothing.
    const std::vector<PackedRecord> rows = {
        row(1, QString::fromUtf8("Été indien"), QStringLiteral("Joe Dassin"), QStringLiteral("3:58")),
        row(2, QString::fromUtf8("E\u0301TE\u0301 INDIEN"), QStringLiteral("joe dassin"),
            QStringLiteral("4:00")),
        row(3, QString::fromUtf8("Été indien"), QStringLiteral("Joe Dassin"),
            QStringLiteral("4:01")), // 3 s from the first
        row(4, QString::fromUtf8("Ete indien"), QStringLiteral("Joe Dassin"),
            QStringLiteral("3:58")), // no accent: another text
        row(5, QString::fromUtf8("Été indien"), QStringLiteral("Autre"), QStringLiteral("3:58")),
        row(6, QString(), QStringLiteral("Joe Dassin"), QStringLiteral("3:58")), // no title
        row(7, QStringLiteral(""), QStringLiteral("Joe Dassin"), QStringLiteral("3:58")),
        row(8, QString::fromUtf8("Été indien"), QStringLiteral("Joe Dassin"),
            QStringLiteral("")), // no duration
        row(9, QStringLiteral("Ete indien"), QStringLiteral("JOE DASSIN"), QStringLiteral("3:59")),
        row(10, QString::fromUtf8("Été indien"), QStringLiteral("Joe Dassin"), QStringLiteral("4:02")),
    };
    // 1 (3:58) and 2 (4:00) within 2 s; 3 (4:01) and 10 (4:02) start the next group; 4 and 9 alike.
    EXPECT_EQ(summary(CatalogueDuplicates::byTags(rows)), QStringLiteral("1,2|3,10|4,9"));
}

TEST(CatalogueDuplicates, DurationsAreReadAsTheAddWritesThem)
{
    // Minutes times 60 plus seconds: 3 * 60 + 7 = 187. Minutes may pass 59, as there is no hours
    // part: 62 * 60 + 5 = 3725.
    EXPECT_EQ(CatalogueDuplicates::durationSeconds(QStringLiteral("3:07")), 187);
    EXPECT_EQ(CatalogueDuplicates::durationSeconds(QStringLiteral("62:05")), 3725);
    EXPECT_EQ(CatalogueDuplicates::durationSeconds(QStringLiteral("0:59")), 59);
    // A text is refused unless it has minutes, one colon and two digits of seconds below 60.
    for (const char *bad : {"", "3", "3:7", "3:60", "a:07", ":07", "3:07:00"})
        EXPECT_FALSE(CatalogueDuplicates::durationSeconds(QLatin1String(bad))) << bad;
}

TEST(CatalogueDuplicates, ByAudioGroupsTheRowsOfOneHash)
{
    const std::vector<PackedRecord> rows = {row(1, "a", "", "1:00"), row(2, "b", "", "1:00"),
                                            row(3, "c", "", "1:00"), row(4, "d", "", "1:00")};
    // Row 2 has no state at all and row 4 has one with a null hash; neither may join a group. Rows
    // 1 and 3 are grouped although their titles differ, since the hash alone decides here.
    QHash<qint64, FileState> states;
    states.insert(1, FileState{QStringLiteral("/a"), 1, 1, QStringLiteral("aa")});
    states.insert(3, FileState{QStringLiteral("/c"), 1, 1, QStringLiteral("aa")});
    states.insert(4, FileState{QStringLiteral("/d"), 1, 1, QString()}); // no hash known
    EXPECT_EQ(summary(CatalogueDuplicates::byAudio(rows, states)), QStringLiteral("1,3"));
}
