// The catalogue's text order: its table keys must order exactly as the collator does, so that a
// column sorts the same whether or not one of its texts needs the collator's own keys.
#include "TextOrder.h"

#include <QLocale>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace
{

QString alphabet()
{
    QString a;
    for (char16_t c = 0x20; c < 0x7f; ++c)
        a += QChar(c);
    a +=
        QStringLiteral("àâäçéèêëîïôöùûüÿÀÂÄÇÉÈÊËÎÏÔÖÙÛÜÁÍÓÚÑñãõåøØœŒæÆßĳ’‘«»“”–—€…łŁšŠžčćőűĐđÞþð°²µ¿¡\u00a0");
    return a;
}

QString randomText(QRandomGenerator &rng, const QString &from, int maxLength)
{
    QString s;
    const int n = int(rng.bounded(maxLength + 1));
    for (int i = 0; i < n; ++i)
        s += from.at(int(rng.bounded(int(from.size()))));
    return s;
}

} // namespace

TEST(TextOrder, TableKeysOrderAsTheCollator)
{
    for (const QLocale &locale :
         {QLocale(QLocale::French, QLocale::France), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        const TextOrder order(locale);
        QRandomGenerator rng(1234);
        // Short texts over few letters, so that ties and near-ties are frequent.
        // Only characters the tables hold (a text with any other goes to the collator as a whole).
        auto inTables = [&](const QString &from) {
            QString kept;
            std::string key;
            for (const QChar c : from)
                if (order.tableKey(QString(c).toStdString(), key))
                    kept += c;
            return kept;
        };
        const QString narrow = inTables(QStringLiteral("aAàÀeéEÉèê 1-_'.zZ,oOœŒæsßS’…ôö"));
        const QString wide = inTables(alphabet());
        // The letters of French titles and paths are all in the tables.
        for (const QChar c : QStringLiteral("azAZ09 -_'.,/()éèêëàâäîïôöùûüçÉÈÊÀÇ’«»–—€œŒ"))
            EXPECT_TRUE(wide.contains(c)) << QString(c).toStdString();
        for (int i = 0; i < 20000; ++i) {
            const QString &from = i % 2 ? narrow : wide;
            const QString a = randomText(rng, from, 6), b = randomText(rng, from, 6);
            std::string ka, kb;
            ASSERT_TRUE(order.tableKey(a.toStdString(), ka)) << qPrintable(a);
            ASSERT_TRUE(order.tableKey(b.toStdString(), kb)) << qPrintable(b);
            const int byKeys = ka < kb ? -1 : (kb < ka ? 1 : 0);
            ASSERT_EQ(byKeys, order.compare(a, b))
                << qPrintable(a) << " / " << qPrintable(b) << " " << qPrintable(locale.name());
        }
    }
}

TEST(TextOrder, OtherCharactersLeaveTheWholeColumnToTheCollator)
{
    const TextOrder order(QLocale(QLocale::French, QLocale::France));
    std::string key;
    for (const char *text : {"tab\there", "日本", "\xff", "e\xcc\x81" /* e + combining acute */, "\xc2\xad"})
        EXPECT_FALSE(order.tableKey(text, key)) << text;

    // Nine different texts out of ten: keyed text by text.
    const std::vector<std::string> texts = {"zèbre",  "Élan", "eau",  "Ecole", "10,2 Mo",
                                            "9,8 Mo", "",     "ABBA", "abba",  "Zorro"};
    std::vector<std::string_view> views(texts.begin(), texts.end());
    std::vector<bool> nulls(views.size(), false);
    const std::vector<int> plain = order.ranks(views, nulls);

    std::vector<std::string_view> mixed = views;
    mixed.push_back("日本");
    mixed.push_back(std::string_view());
    std::vector<bool> mixedNulls(mixed.size(), false);
    mixedNulls.back() = true;
    const std::vector<int> withCollator = order.ranks(mixed, mixedNulls);
    EXPECT_EQ(withCollator.back(), 0); // NULL first
    for (size_t i = 0; i < views.size(); ++i)
        for (size_t j = 0; j < views.size(); ++j)
            EXPECT_EQ(plain[i] < plain[j], withCollator[i] < withCollator[j])
                << texts[i] << " / " << texts[j];
    // A column that repeats its values is keyed per distinct text: the same order.
    std::vector<std::string_view> repeated;
    for (int k = 0; k < 5; ++k)
        repeated.insert(repeated.end(), views.begin(), views.end());
    const std::vector<int> perDistinct = order.ranks(repeated, std::vector<bool>(repeated.size(), false));
    for (size_t i = 0; i < views.size(); ++i)
        for (size_t j = 0; j < views.size(); ++j)
            EXPECT_EQ(plain[i] < plain[j], perDistinct[i + 3 * views.size()] < perDistinct[j])
                << texts[i] << " / " << texts[j];
    EXPECT_EQ(plain[7], plain[8]); // ABBA and abba are equal under the order
    EXPECT_LT(plain[4], plain[5]); // "10,2 Mo" before "9,8 Mo"
    EXPECT_LT(plain[6], plain[2]); // the empty text before every other
}

TEST(TextOrder, OrderPutsNullFirstThenTheEmptyTextAndKeepsTiesInPlace)
{
    const TextOrder order(QLocale(QLocale::French, QLocale::France));
    const std::vector<std::string_view> texts = {"b", {}, "", "A", "", {}, "a", "B"};
    const std::vector<bool> nulls = {false, true, false, false, false, true, false, false};
    EXPECT_EQ(order.order(texts, nulls), (std::vector<int>{1, 5, 2, 4, 3, 6, 0, 7}));
    EXPECT_TRUE(order.order({}, {}).empty());
}

// Full paths that share a long beginning (the music folder of a whole collection) and differ only
// at their end, at a number, at an accent or at the case of a letter.
TEST(TextOrder, LongSharedBeginnings)
{
    const TextOrder order(QLocale(QLocale::French, QLocale::France));
    const std::string folder = "/home/moi/Musique/Collection complète/Artiste très connu/"
                               "Album de l'année 1999 (édition remasterisée)/";
    // Ascending; rows of one group are equal under the order.
    struct Row {
        const char *end; // after the folder; nullptr: NULL
        int group;
    };
    const Row rows[] = {
        {nullptr, 0},          {"", 1}, // the folder itself
        {"10 - ete.mp3", 2},   {"10 - Ete.mp3", 2},
        {"10 - ETE.mp3", 2},   {"10 - été.mp3", 3},
        {"10 - ÉTÉ.mp3", 3},                         // an accent counts after the letters...
        {"10 - etf.mp3", 4},                         // ...which decide first
        {"9 - Titre.mp3", 5},                        // numbers are text: "10" before "9"
        {"Chanson a.mp3", 6},  {"Chanson a.mp4", 7}, // only the last character differs
        {"Chanson b.mp3", 8},  {"chanson B.mp3", 8},
        {"CHANSON B.MP3", 8},  {"Chanson é.mp3", 9}, // the shared bytes end inside a character
        {"Chanson è.mp3", 10},
    };
    std::vector<std::string> texts;
    std::vector<int> groups;
    std::vector<bool> nulls;
    // Each row twice, the second half in reverse: ties must keep this input order.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < std::size(rows); ++k) {
            const Row &r = rows[pass == 0 ? k : std::size(rows) - 1 - k];
            texts.push_back(r.end ? folder + r.end : std::string());
            nulls.push_back(!r.end);
            groups.push_back(r.group);
        }
    auto check = [&](const std::vector<std::string> &column, const std::vector<bool> &columnNulls,
                     const char *how) {
        SCOPED_TRACE(how);
        const std::vector<std::string_view> views(column.begin(), column.end());
        const std::vector<int> sorted = order.order(views, columnNulls);
        ASSERT_EQ(sorted.size(), column.size());
        for (size_t i = 1; i < sorted.size(); ++i) {
            const int before = sorted[i - 1], now = sorted[i];
            const int g1 = groups[size_t(before) % groups.size()], g2 = groups[size_t(now) % groups.size()];
            EXPECT_LE(g1, g2) << column[size_t(before)] << " / " << column[size_t(now)];
            if (g1 == g2) {
                EXPECT_LT(before, now) << "ties keep their input order";
            }
        }
        const std::vector<int> rank = order.ranks(views, columnNulls);
        for (size_t i = 0; i < views.size(); ++i)
            for (size_t j = 0; j < views.size(); ++j) {
                const int gi = groups[i % groups.size()], gj = groups[j % groups.size()];
                EXPECT_EQ(rank[i] < rank[j], gi < gj) << column[i] << " / " << column[j];
                EXPECT_EQ(rank[i] == rank[j], gi == gj) << column[i] << " / " << column[j];
            }
    };
    check(texts, nulls, "one column of paths");
    // Repeated values (groups are found by index modulo the length of one copy).
    std::vector<std::string> repeated;
    std::vector<bool> repeatedNulls;
    for (int k = 0; k < 4; ++k) {
        repeated.insert(repeated.end(), texts.begin(), texts.end());
        repeatedNulls.insert(repeatedNulls.end(), nulls.begin(), nulls.end());
    }
    check(repeated, repeatedNulls, "each path four times");
    // The same paths under another folder that holds a character of another script.
    std::vector<std::string> other = texts;
    for (size_t i = 0; i < other.size(); ++i)
        if (!nulls[i])
            other[i] = "/home/moi/音楽/" + other[i];
    check(other, nulls, "paths with a character of another script");
}

// Under the C/POSIX locale, which has no collation, texts follow French collation; a real locale
// keeps its own (Swedish puts Ö after Z).
TEST(TextOrderLocales, TheCLocaleOrdersAsFrenchARealLocaleAsItself)
{
    struct Case {
        QLocale locale;
        QStringList expected;
    };
    const Case cases[] = {
        {QLocale::c(), {"Émile", "Öster", "zoé", "Zorro"}},
        {QLocale(QLocale::French, QLocale::France), {"Émile", "Öster", "zoé", "Zorro"}},
        {QLocale(QLocale::Swedish, QLocale::Sweden), {"Émile", "zoé", "Zorro", "Öster"}},
    };
    for (const Case &c : cases) {
        QStringList texts = {"zoé", "Zorro", "Öster", "Émile"};
        TextOrder order(c.locale);
        std::sort(texts.begin(), texts.end(),
                  [&](const QString &a, const QString &b) { return order.compare(a, b) < 0; });
        EXPECT_EQ(texts, c.expected) << qPrintable(c.locale.name());
    }
}
