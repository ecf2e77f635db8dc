// The catalogue's text order: its table keys must order exactly as the collator does, so that a
// column sorts the same whether or not one of its texts needs the collator's own keys.
#include "TextOrder.h"

#include <QLocale>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QString alphabet()
{
    QString a;
    for (char16_t c = 0x20; c < 0x7f; ++c)
        a += QChar(c);
    a += QStringLiteral("àâäçéèêëîïôöùûüÿÀÂÄÇÉÈÊËÎÏÔÖÙÛÜÁÍÓÚÑñãõåøØœŒæÆßĳ’‘«»“”–—€…łŁšŠžčćőűĐđÞþð°²µ¿¡\u00a0");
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
    for (const QLocale &locale : {QLocale(QLocale::French, QLocale::France), QLocale(QLocale::English, QLocale::UnitedStates)}) {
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
            ASSERT_EQ(byKeys, order.compare(a, b)) << qPrintable(a) << " / " << qPrintable(b) << " "
                                                    << qPrintable(locale.name());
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
    const std::vector<std::string> texts = {"zèbre", "Élan", "eau", "Ecole", "10,2 Mo", "9,8 Mo", "", "ABBA", "abba", "Zorro"};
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
            EXPECT_EQ(plain[i] < plain[j], withCollator[i] < withCollator[j]) << texts[i] << " / " << texts[j];
    // A column that repeats its values is keyed per distinct text: the same order.
    std::vector<std::string_view> repeated;
    for (int k = 0; k < 5; ++k)
        repeated.insert(repeated.end(), views.begin(), views.end());
    const std::vector<int> perDistinct = order.ranks(repeated, std::vector<bool>(repeated.size(), false));
    for (size_t i = 0; i < views.size(); ++i)
        for (size_t j = 0; j < views.size(); ++j)
            EXPECT_EQ(plain[i] < plain[j], perDistinct[i + 3 * views.size()] < perDistinct[j]) << texts[i] << " / " << texts[j];
    EXPECT_EQ(plain[7], plain[8]); // ABBA and abba are equal under the order
    EXPECT_LT(plain[4], plain[5]); // "10,2 Mo" before "9,8 Mo"
    EXPECT_LT(plain[6], plain[2]); // the empty text before every other
}
