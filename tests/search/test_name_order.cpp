// The order of names inside a folder: the collation tables must give exactly the collator's order
// (numbers by value, letter case ignored, names equal for the collator in a fixed order), whatever
// the names hold.
#include "Collation.h"
#include "CollationTables.h"
#include "FolderLister.h"
#include "PathCodec.h"

#include <QLocale>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <string>

namespace
{

// Each test of this fixture runs once per locale. The parameter becomes the default locale before
// the test body builds its FolderLister, so whatever the lister takes from the default is the
// locale under test.
class NameOrder : public ::testing::TestWithParam<QLocale>
{
protected:
    void SetUp() override
    {
        // QLocale() copies the current default, so it has to be read before setDefault replaces
        // it; in the other order TearDown would put the parameter back.
        m_previous = QLocale();
        QLocale::setDefault(GetParam());
    }
    // The default locale belongs to the whole process: left in place, it would reach the tests
    // that run afterwards.
    void TearDown() override { QLocale::setDefault(m_previous); }

    // Sorts the names both ways and reports where they part.
    static void expectCollatorOrder(const FolderLister &lister, const QStringList &names)
    {
        // Both sorts start from the same input order. The lists are then compared text by text,
        // case included, so names the collator holds equal, such as "a" and "A", must also come
        // out in the same order from both sorts.
        QStringList fast = names, plain = names;
        lister.sortNames(fast);
        lister.sortNamesByCollator(plain);
        // A failure prints the names in their input order, enough to replay the case, and the
        // remaining lists are still checked.
        EXPECT_EQ(fast, plain) << "entre : " << qPrintable(names.join(QStringLiteral(" | ")));
    }

private:
    QLocale m_previous;
};

// The position of a name matters only to the choice of the third name in the triples. The last
// entry is a null string, which must sort like any other name.
QStringList trickyNames()
{
    return {
        // letter case, accents, names equal but for case
        QStringLiteral("a"),
        QStringLiteral("A"),
        QStringLiteral("à"),
        QStringLiteral("À"),
        QStringLiteral("é"),
        QStringLiteral("e"),
        QStringLiteral("E"),
        QStringLiteral("ê"),
        QStringLiteral("Été.mp3"),
        QStringLiteral("été.mp3"),
        QStringLiteral("ete.mp3"),
        QStringLiteral("ÉTÉ.MP3"),
        QStringLiteral("cote"),
        QStringLiteral("côte"),
        QStringLiteral("coté"),
        QStringLiteral("côté"),
        QStringLiteral("Ça"),
        QStringLiteral("ça"),
        QStringLiteral("ÿ"),
        QStringLiteral("Zoé"),
        QStringLiteral("zoe"),
        // digits: by value, leading zeros, zero, long numbers, numbers inside names
        QStringLiteral("1"),
        QStringLiteral("01"),
        QStringLiteral("001"),
        QStringLiteral("0"),
        QStringLiteral("00"),
        QStringLiteral("2"),
        QStringLiteral("10"),
        QStringLiteral("9.mp3"),
        QStringLiteral("10.mp3"),
        QStringLiteral("Piste 2.mp3"),
        QStringLiteral("Piste 10.mp3"),
        QStringLiteral("Piste 02.mp3"),
        QStringLiteral("piste 2.MP3"),
        QStringLiteral("a01b"),
        QStringLiteral("a1b"),
        QStringLiteral("a1 b"),
        QStringLiteral("a1.5"),
        QStringLiteral("a1,5"),
        QStringLiteral("12345678901234567890"),
        QStringLiteral("12345678901234567891"),
        QStringLiteral("99999999999999999999999"),
        QStringLiteral("x²"),
        QStringLiteral("x2"),
        QStringLiteral("x³1"),
        QStringLiteral("½"),
        QStringLiteral("1a"),
        QStringLiteral("1-a"),
        QString(60, QLatin1Char('7')),
        QString(300, QLatin1Char('3')),
        // punctuation, spaces, symbols
        QStringLiteral(" a"),
        QStringLiteral("a "),
        QStringLiteral("a  b"),
        QStringLiteral("a b"),
        QStringLiteral("a-b"),
        QStringLiteral("a_b"),
        QStringLiteral("a.b"),
        QStringLiteral("a'b"),
        QStringLiteral("a’b"),
        QStringLiteral("(a)"),
        QStringLiteral("[a]"),
        QStringLiteral("#1"),
        QStringLiteral("$"),
        QStringLiteral("€ 5"),
        QStringLiteral("~"),
        QStringLiteral("a…"),
        QStringLiteral("a..."),
        QStringLiteral("«a»"),
        QStringLiteral("a—b"),
        QStringLiteral("a\u00a0b"),
        QStringLiteral(".cache"),
        QStringLiteral("-"),
        // ligatures and letters that sort as several
        QStringLiteral("œuvre"),
        QStringLiteral("oeuvre"),
        QStringLiteral("Œuvre"),
        QStringLiteral("OEuvre"),
        QStringLiteral("æ"),
        QStringLiteral("ae"),
        QStringLiteral("Straße"),
        QStringLiteral("strasse"),
        QStringLiteral("ĳ"),
        QStringLiteral("ij"),
        QStringLiteral("ø"),
        QStringLiteral("o"),
        // other scripts and characters outside the tables
        QStringLiteral("Ελλάδα"),
        QStringLiteral("Москва"),
        QStringLiteral("東京"),
        QStringLiteral("a\u0301"),
        QStringLiteral("𝄞 musique"),
        QStringLiteral("١٢"),
        QStringLiteral("１２"),
        QStringLiteral("a\u200bb"),
        // names that are not UTF-8, as the folder reading decodes them
        PathCodec::decode(QByteArrayLiteral("\xe9t\xe9.mp3")),
        PathCodec::decode(QByteArrayLiteral("\xff")),
        PathCodec::decode(QByteArrayLiteral("a\xc3")),
        PathCodec::decode(QByteArrayLiteral("1\x80 2")),
        QString(),
    };
}

} // namespace

TEST_P(NameOrder, TrickyNamesSortAsTheCollatorSortsThem)
{
    const FolderLister lister;
    const QStringList names = trickyNames();
    expectCollatorOrder(lister, names);
    // Pairs and triples, so that the names the tables cover are ordered by the tables.
    for (int i = 0; i < names.size(); ++i)
        for (int j = 0; j < names.size(); ++j) {
            // The loops give both (i, j) and (j, i), so a result that depends on the input order
            // shows up; i equal to j gives the same name twice.
            expectCollatorOrder(lister, {names[i], names[j]});
            // The third name is spread over the list by the index: i = 2 and j = 3 give 17, so "à"
            // and "À" are sorted with "ça". With i = 0 it is names[j] again, a duplicate inside a
            // triple.
            expectCollatorOrder(lister, {names[i], names[j], names[(i * 7 + j) % names.size()]});
        }
}

TEST_P(NameOrder, GeneratedNamesSortAsTheCollatorSortsThem)
{
    const FolderLister lister;
    // A repeated character is drawn more often: four 0s and three 1s make leading zeros and
    // numbers of several digits frequent. Each character here is a single UTF-16 unit, so picking
    // by index never yields half a surrogate pair.
    const QString from = QStringLiteral("aAbBeEéÉèêëoOôöœŒæÆßsSzZçÇiIïĳ0000111229 9 -_.,'’()&…«»–");
    // The fixed seed makes each run, and each locale, sort the same lists, so a failure can be
    // reproduced.
    QRandomGenerator rng(20261216);
    for (int round = 0; round < 4000; ++round) {
        QStringList names;
        // From 2 to 11 names, as bounded(10) stops at 9.
        const int count = 2 + int(rng.bounded(10));
        for (int n = 0; n < count; ++n) {
            QString s;
            // From 0 to 11 characters, so empty names occur too.
            const int length = int(rng.bounded(12));
            for (int k = 0; k < length; ++k)
                s += from.at(int(rng.bounded(int(from.size()))));
            names.append(s);
        }
        // In one round out of three the names after the first, already drawn above, are replaced.
        if (round % 3 == 0) // near neighbours: the same name with one character changed or dropped
            for (int n = 1; n < count; ++n) {
                // Each variant starts from the first name, not from the one before it, so it stays
                // within one change of that name; it may even equal it when the character drawn is
                // the one already there.
                QString s = names.first();
                // An empty first name has no position to draw, so the whole list is then made of
                // empty names.
                if (!s.isEmpty()) {
                    const int at = int(rng.bounded(int(s.size())));
                    if (rng.bounded(2))
                        s[at] = from.at(int(rng.bounded(int(from.size()))));
                    else
                        s.remove(at, 1);
                }
                names[n] = s;
            }
        expectCollatorOrder(lister, names);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, NameOrder,
                         ::testing::Values(QLocale(QLocale::French, QLocale::France), QLocale::c(),
                                           QLocale(QLocale::English, QLocale::UnitedStates)));

// The locale is passed explicitly here, so the result does not hang on the default locale that the
// fixture above changes.
TEST(NameOrderTables, CommonFileNamesHaveTableKeys)
{
    // The names of a music folder are ordered without the collator's own keys.
    QCollator collator(Collation::localeFor(QLocale(QLocale::French, QLocale::France)));
    // Both settings come before the tables are built from the collator; the comparisons below rely
    // on case being ignored and digits counting by value.
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    const auto tables = CollationTables::of(collator);
    ASSERT_TRUE(tables->usable());
    for (const QString &name :
         {QStringLiteral("01 - Piste 00417.mp3"), QStringLiteral("Chansons d'été 18"),
          QStringLiteral("Œuvres complètes (1998) – CD 2.MP3"), QStringLiteral("Straße … 3½")}) {
        std::string key;
        // U+00BD is "½": only the last name holds it, and for that one appendKey must refuse a
        // key. The key is declared inside the loop because appendKey adds to the string it is
        // given.
        EXPECT_EQ(tables->appendKey(QStringView(name), key), !name.contains(QChar(0xbd))) << qPrintable(name);
    }
    std::string a, b;
    ASSERT_TRUE(tables->appendKey(QStringView(u"Piste 9.mp3"), a));
    ASSERT_TRUE(tables->appendKey(QStringView(u"piste 10.mp3"), b));
    // Keys compare as plain strings, yet 9 must come before 10, although the character "9" is
    // greater than "1".
    EXPECT_LT(a, b);
    // Without the clearing, the new keys would follow the old ones, which differ, and the equality
    // below would fail.
    a.clear();
    b.clear();
    ASSERT_TRUE(tables->appendKey(QStringView(u"Piste 007"), a));
    ASSERT_TRUE(tables->appendKey(QStringView(u"PISTE 7"), b));
    // 007 and 7 have the same value and case is ignored, so the keys are equal: a key alone cannot
    // settle the order of two such names.
    EXPECT_EQ(a, b);
}
