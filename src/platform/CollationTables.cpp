#include "CollationTables.h"

#include <QCollatorSortKey>
#include <QMutex>

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

std::shared_ptr<const CollationTables> CollationTables::of(const QCollator &collator)
{
    // Built once per locale and numeric mode (the search engine and the catalogue sort on threads
    // of their own).
    static std::map<std::tuple<QString, bool, bool>, std::shared_ptr<const CollationTables>> cache;
    static QMutex cacheLock;
    const QMutexLocker locked(&cacheLock);
    const auto name =
        std::make_tuple(collator.locale().name(), collator.numericMode(), collator.ignorePunctuation());
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.emplace(name, std::shared_ptr<const CollationTables>(new CollationTables(collator))).first;
    return it->second;
}

CollationTables::CollationTables(const QCollator &collator)
{
    // Fresh collators rather than copies: a copied QCollator drops its other options when one is
    // changed.
    auto letters = [&](bool numericMode) {
        QCollator c(collator.locale());
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setIgnorePunctuation(collator.ignorePunctuation());
        c.setNumericMode(numericMode);
        return c;
    };
    build(letters(false));
    if (m_usable && collator.numericMode())
        keepNumbersApart(letters(true));
}

namespace
{
QString textOf(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}
int sign(int v)
{
    return (v > 0) - (v < 0);
}
} // namespace

void CollationTables::build(const QCollator &collator)
{
    // Characters taken as one letter each: printable ASCII, Latin-1 and Latin Extended-A letters and
    // signs (those that stand for several letters or hold a lone accent are left out), and the
    // typographic quotes, dashes and the euro sign.
    std::vector<char32_t> singles;
    for (char32_t c = 0x20; c < 0x7f; ++c)
        singles.push_back(c);
    for (char32_t c = 0xa0; c <= 0x17f; ++c) {
        const bool severalOrAccentOnly = c == 0xa8 || c == 0xaf || c == 0xb4 || c == 0xb8 || c == 0xbc ||
                                         c == 0xbd || c == 0xbe || c == 0xc6 || c == 0xe6 || c == 0xdf ||
                                         c == 0x132 || c == 0x133 || c == 0x149 || c == 0x152 || c == 0x153 ||
                                         c == 0x17f || c == 0x138;
        if (!severalOrAccentOnly)
            singles.push_back(c);
    }
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201c, 0x201d, 0x20ac})
        singles.push_back(c);
    // Characters that sort exactly as several letters (checked against the collator below).
    const std::pair<char32_t, const char *> expansions[] = {
        {0xc6, "AE"},  {0xe6, "ae"},  {0xdf, "ss"},  {0x152, "OE"},
        {0x153, "oe"}, {0x132, "IJ"}, {0x133, "ij"}, {0x2026, "..."},
    };

    auto text = textOf;
    m_entries.assign(0x20ad, Entry());
    // One collation key per character: the start-up cost of the tables is a few hundred keys and
    // a few hundred comparisons.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(singles.size());
    for (const char32_t c : singles)
        keys.push_back(collator.sortKey(text(c)));
    std::vector<size_t> byKey(singles.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    // Ignorable characters have no weight of their own: left to the collator.
    const QCollatorSortKey nothing = collator.sortKey(QString());
    byKey.erase(
        std::remove_if(byKey.begin(), byKey.end(), [&](size_t i) { return keys[i].compare(nothing) == 0; }),
        byKey.end());
    std::stable_sort(byKey.begin(), byKey.end(),
                     [&](size_t a, size_t b) { return keys[a].compare(keys[b]) < 0; });
    std::vector<char32_t> sorted;
    sorted.reserve(byKey.size());
    for (const size_t i : byKey)
        sorted.push_back(singles[i]);

    // Two characters share their primary weight when a difference after them still decides (a
    // comes before b here: b followed by a greater letter is then always the greater text).
    auto samePrimary = [&](char32_t a, char32_t b) {
        return collator.compare(text(a) + QLatin1Char('b'), text(b) + QLatin1Char('a')) > 0;
    };
    int primary = 0, secondary = 0;
    size_t classFirst = 0;
    for (size_t i = 0; i < byKey.size(); ++i) {
        const char32_t c = singles[byKey[i]];
        if (i == 0 || !samePrimary(singles[byKey[classFirst]], c)) {
            ++primary;
            secondary = 1;
            classFirst = i;
        } else if (keys[byKey[i - 1]].compare(keys[byKey[i]]) != 0) {
            ++secondary;
        }
        if (primary > 60000 || secondary > 254) {
            m_entries.clear();
            return;
        }
        Entry &e = m_entries[c];
        e.count = 1;
        e.units[0] = {quint16(primary), quint8(secondary)};
    }
    singles.swap(sorted);
    // A character that sorts as several letters either equals them, or (ligatures, ß) carries a
    // mark that weighs more than any accent.
    constexpr quint8 ligatureMark = 255;
    for (const auto &[c, letters] : expansions) {
        const QString as = QString::fromLatin1(letters);
        Entry e;
        for (const QChar l : as) {
            const Entry &part = m_entries[l.unicode()];
            if (part.count != 1 || e.count >= 3) {
                e.count = 0;
                break;
            }
            e.units[e.count++] = part.units[0];
        }
        if (!e.count)
            continue;
        if (collator.compare(text(c), as) == 0) {
            m_entries[c] = e;
            continue;
        }
        if (as.size() != 2 || collator.compare(text(c), as) < 0 ||
            collator.compare(text(c) + QLatin1Char('b'), as + QLatin1Char('a')) <= 0 ||
            collator.compare(as + QLatin1Char('b'), text(c) + QLatin1Char('a')) <= 0)
            continue;
        // Where the mark sits shows in how the character compares with the letters carrying an
        // accent: on the first letter's own weight (it then outweighs an accent on either letter),
        // or as a weight of its own after the first letter (an accent on the first letter wins).
        bool onFirst = true, afterFirst = true;
        for (const char32_t y : singles) {
            const Entry &ey = m_entries[y];
            if (ey.units[0].secondary == 1)
                continue;
            if (ey.units[0].primary == e.units[1].primary) {
                const bool greater = collator.compare(text(c), as.left(1) + text(y)) > 0;
                onFirst = onFirst && greater;
                afterFirst = afterFirst && greater;
            }
            if (ey.units[0].primary == e.units[0].primary) {
                const int order = collator.compare(text(c), text(y) + as.mid(1));
                onFirst = onFirst && order > 0;
                afterFirst = afterFirst && order < 0;
            }
        }
        if (onFirst) {
            e.units[0].secondary = ligatureMark;
        } else if (afterFirst) {
            e.units[2] = e.units[1];
            e.units[1] = {0, ligatureMark};
            e.count = 3;
        } else {
            continue;
        }
        m_entries[c] = e;
    }
    m_usable = m_entries.size() > 'a' && m_entries['a'].count == 1;
    m_widePrimary = primary > 253;
}

void CollationTables::keepNumbersApart(const QCollator &numeric)
{
    // A number weighs as one primary unit of the digits' place, then its length and its digits. That
    // holds only when the ten digits follow one another with nothing sharing their weights (a
    // superscript digit shares its digit's weight but is no part of a number: left to the collator).
    const quint16 zero = m_entries['0'].units[0].primary;
    for (char32_t d = '0'; d <= '9'; ++d) {
        const Entry &e = m_entries[d];
        if (e.count != 1 || e.units[0].primary != zero + (d - '0')) {
            m_usable = false;
            return;
        }
    }
    // Characters of other weights come before or after every number as they come before or after
    // the digits; checked on the nearest ones on either side (the order is transitive).
    const QString smallest = QStringLiteral("0"), large = QStringLiteral("987654321");
    for (char32_t c = 0; c < m_entries.size(); ++c) {
        Entry &e = m_entries[c];
        if (!e.count || (c >= '0' && c <= '9'))
            continue;
        bool apart = true;
        for (int i = 0; i < e.count; ++i)
            if (e.units[i].primary >= zero && e.units[i].primary <= zero + 9)
                apart = false;
        if (!apart) {
            e.count = 0;
            continue;
        }
        const int first = e.units[0].primary;
        if (first != zero - 1 && first != zero + 10)
            continue;
        const int side = sign(first - int(zero));
        if (sign(numeric.compare(textOf(c), smallest)) != side ||
            sign(numeric.compare(textOf(c), large)) != side) {
            m_usable = false;
            return;
        }
    }
    m_numeric = true;
}

void CollationTables::appendPrimary(quint16 primary, std::string &key) const
{
    // Primary weights as bytes of at least 2 (two bytes each when there are many), so that the level
    // separator 1 ends a shorter text before any longer one.
    if (m_widePrimary) {
        key.push_back(char(2 + primary / 253));
        key.push_back(char(2 + primary % 253));
    } else {
        key.push_back(char(1 + primary));
    }
}

template <typename Next> bool CollationTables::appendKeyOf(Next next, std::string &key) const
{
    if (!m_usable)
        return false;
    thread_local std::string secondary;
    secondary.clear();
    constexpr int maxDigits = 200;
    char digits[maxDigits];
    int digitCount = 0; // digits of the number being read, without its leading zeros
    bool inNumber = false;
    auto endNumber = [&]() {
        if (!inNumber)
            return true;
        inNumber = false;
        if (digitCount == 0)
            digits[digitCount++] = 0; // zero itself
        const Unit &zero = m_entries['0'].units[0];
        appendPrimary(zero.primary, key);
        key.push_back(char(2 + digitCount));
        for (int i = 0; i < digitCount; ++i)
            key.push_back(char(2 + digits[i]));
        secondary.push_back(char(zero.secondary));
        digitCount = 0;
        return true;
    };
    for (;;) {
        char32_t c = 0;
        const int got = next(c); // 1: a character, 0: the end, -1: not a valid character
        if (got < 0)
            return false;
        if (m_numeric && got > 0 && c >= '0' && c <= '9') {
            inNumber = true;
            if (digitCount == 0 && c == '0')
                continue;
            if (digitCount >= maxDigits - 2)
                return false;
            digits[digitCount++] = char(c - '0');
            continue;
        }
        if (!endNumber())
            return false;
        if (got == 0)
            break;
        if (c >= m_entries.size())
            return false;
        const Entry &e = m_entries[c];
        if (!e.count)
            return false;
        for (int i = 0; i < e.count; ++i) {
            if (e.units[i].primary) // a ligature mark has no primary weight
                appendPrimary(e.units[i].primary, key);
            secondary.push_back(char(e.units[i].secondary));
        }
    }
    key.push_back('\x01');
    key += secondary;
    return true;
}

bool CollationTables::appendKey(std::string_view utf8, std::string &key) const
{
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    return appendKeyOf(
        [&](char32_t &c) {
            if (p == end)
                return 0;
            c = *p++;
            if (c >= 0x80) {
                int extra = c >= 0xe0 ? (c >= 0xf0 ? 3 : 2) : 1;
                if (c < 0xc2 || c > 0xf4 || end - p < extra)
                    return -1;
                c &= extra == 1 ? 0x1f : (extra == 2 ? 0x0f : 0x07);
                while (extra--) {
                    if ((*p & 0xc0) != 0x80)
                        return -1;
                    c = (c << 6) | (*p++ & 0x3f);
                }
            }
            return 1;
        },
        key);
}

bool CollationTables::appendKey(QStringView text, std::string &key) const
{
    // Every character of the tables lies in the Basic Multilingual Plane: a surrogate is simply
    // not in them.
    const QChar *p = text.data();
    const QChar *end = p + text.size();
    return appendKeyOf(
        [&](char32_t &c) {
            if (p == end)
                return 0;
            c = (p++)->unicode();
            return 1;
        },
        key);
}
