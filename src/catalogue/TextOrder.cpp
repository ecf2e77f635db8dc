#include "TextOrder.h"

#include "Collation.h"

#include <QCollatorSortKey>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

TextOrder::TextOrder(const QLocale &requested) : m_collator(Collation::localeFor(requested))
{
    const QLocale locale = m_collator.locale();
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
    // The tables depend only on the locale: built once per locale name (the search engine sorts on
    // a thread of its own).
    static QHash<QString, Tables> cache;
    static QMutex cacheLock;
    const QMutexLocker locked(&cacheLock);
    auto it = cache.find(locale.name());
    if (it == cache.end())
        it = cache.insert(locale.name(), buildTables(m_collator));
    m_tables = it.value();
}

TextOrder::Tables TextOrder::buildTables(const QCollator &collator)
{
    // Characters taken as one letter each: printable ASCII, Latin-1 and Latin Extended-A letters and
    // signs (those that stand for several letters or hold a lone accent are left out), and the
    // typographic quotes, dashes and the euro sign.
    std::vector<char32_t> singles;
    for (char32_t c = 0x20; c < 0x7f; ++c)
        singles.push_back(c);
    for (char32_t c = 0xa0; c <= 0x17f; ++c) {
        const bool severalOrAccentOnly = c == 0xa8 || c == 0xaf || c == 0xb4 || c == 0xb8 || c == 0xbc
                                         || c == 0xbd || c == 0xbe || c == 0xc6 || c == 0xe6 || c == 0xdf
                                         || c == 0x132 || c == 0x133 || c == 0x149 || c == 0x152 || c == 0x153
                                         || c == 0x17f || c == 0x138;
        if (!severalOrAccentOnly)
            singles.push_back(c);
    }
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201c, 0x201d, 0x20ac})
        singles.push_back(c);
    // Characters that sort exactly as several letters (checked against the collator below).
    const std::pair<char32_t, const char *> expansions[] = {
        {0xc6, "AE"}, {0xe6, "ae"}, {0xdf, "ss"}, {0x152, "OE"}, {0x153, "oe"},
        {0x132, "IJ"}, {0x133, "ij"}, {0x2026, "..."},
    };

    auto text = [](char32_t c) { return QString::fromUcs4(&c, 1); };
    Tables t;
    t.entries.resize(0x20ad);
    // Ignorable characters have no weight of their own: left to the collator.
    singles.erase(std::remove_if(singles.begin(), singles.end(),
                                 [&](char32_t c) { return collator.compare(text(c) + QLatin1Char('a'), QStringLiteral("a")) == 0; }),
                  singles.end());
    std::stable_sort(singles.begin(), singles.end(),
                     [&](char32_t a, char32_t b) { return collator.compare(text(a), text(b)) < 0; });

    // Two characters share their primary weight when a difference after them still decides.
    auto samePrimary = [&](char32_t a, char32_t b) {
        return collator.compare(text(a) + QLatin1Char('b'), text(b) + QLatin1Char('a')) > 0
               && collator.compare(text(b) + QLatin1Char('b'), text(a) + QLatin1Char('a')) > 0;
    };
    int primary = 0, secondary = 0;
    char32_t classFirst = 0, previous = 0;
    for (size_t i = 0; i < singles.size(); ++i) {
        const char32_t c = singles[i];
        if (i == 0 || !samePrimary(classFirst, c)) {
            ++primary;
            secondary = 1;
            classFirst = c;
        } else if (collator.compare(text(previous), text(c)) != 0) {
            ++secondary;
        }
        if (primary > 60000 || secondary > 254)
            return Tables();
        Entry &e = t.entries[c];
        e.count = 1;
        e.units[0] = {quint16(primary), quint8(secondary)};
        previous = c;
    }
    // A character that sorts as several letters either equals them, or (ligatures, ß) carries a
    // mark that weighs more than any accent.
    constexpr quint8 ligatureMark = 255;
    for (const auto &[c, letters] : expansions) {
        const QString as = QString::fromLatin1(letters);
        Entry e;
        for (const QChar l : as) {
            const Entry &part = t.entries[l.unicode()];
            if (part.count != 1 || e.count >= 3) {
                e.count = 0;
                break;
            }
            e.units[e.count++] = part.units[0];
        }
        if (!e.count)
            continue;
        if (collator.compare(text(c), as) == 0) {
            t.entries[c] = e;
            continue;
        }
        if (as.size() != 2 || collator.compare(text(c), as) < 0
            || collator.compare(text(c) + QLatin1Char('b'), as + QLatin1Char('a')) <= 0
            || collator.compare(as + QLatin1Char('b'), text(c) + QLatin1Char('a')) <= 0)
            continue;
        // Where the mark sits shows in how the character compares with the letters carrying an
        // accent: on the first letter's own weight (it then outweighs an accent on either letter),
        // or as a weight of its own after the first letter (an accent on the first letter wins).
        bool onFirst = true, afterFirst = true;
        for (const char32_t y : singles) {
            const Entry &ey = t.entries[y];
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
        t.entries[c] = e;
    }
    t.usable = t.entries['a'].count == 1;
    t.widePrimary = primary > 253;
    return t;
}

bool TextOrder::tableKey(std::string_view utf8, std::string &key) const
{
    key.clear();
    return appendTableKey(utf8, key);
}

bool TextOrder::appendTableKey(std::string_view utf8, std::string &key) const
{
    if (!m_tables.usable)
        return false;
    thread_local std::string secondary;
    secondary.clear();
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    while (p < end) {
        char32_t c = *p++;
        if (c >= 0x80) {
            int extra = c >= 0xe0 ? (c >= 0xf0 ? 3 : 2) : 1;
            if (c < 0xc2 || c > 0xf4 || end - p < extra)
                return false;
            c &= extra == 1 ? 0x1f : (extra == 2 ? 0x0f : 0x07);
            while (extra--) {
                if ((*p & 0xc0) != 0x80)
                    return false;
                c = (c << 6) | (*p++ & 0x3f);
            }
        }
        if (c >= m_tables.entries.size())
            return false;
        const Entry &e = m_tables.entries[c];
        if (!e.count)
            return false;
        for (int i = 0; i < e.count; ++i) {
            // Primary weights as bytes of at least 2 (two bytes each when there are many), so that
            // the level separator 1 below ends a shorter text before any longer one. A ligature
            // mark has no primary weight.
            if (e.units[i].primary) {
                if (m_tables.widePrimary) {
                    key.push_back(char(2 + e.units[i].primary / 253));
                    key.push_back(char(2 + e.units[i].primary % 253));
                } else {
                    key.push_back(char(1 + e.units[i].primary));
                }
            }
            secondary.push_back(char(e.units[i].secondary));
        }
    }
    key.push_back('\x01');
    key += secondary;
    return true;
}

int TextOrder::compare(const QString &a, const QString &b) const
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const int c = m_collator.compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool TextOrder::tableKeys(const std::vector<std::string_view> &texts, const std::vector<bool> &isNull,
                          std::string &keyText, std::vector<size_t> &keyStart) const
{
    const size_t n = texts.size();
    keyText.clear();
    keyStart.assign(n + 1, 0);
    if (!m_tables.usable)
        return false;
    // A beginning that every text shares (the music folder of every path) decides nothing.
    bool any = false;
    std::string_view common;
    size_t total = 0, count = 0;
    for (size_t i = 0; i < n; ++i) {
        if (isNull[i])
            continue;
        const std::string_view t = texts[i];
        total += t.size();
        ++count;
        if (!any) {
            common = t;
            any = true;
            continue;
        }
        size_t k = 0;
        const size_t limit = std::min(common.size(), t.size());
        while (k < limit && common[k] == t[k])
            ++k;
        common = common.substr(0, k);
    }
    size_t cut = common.size();
    while (cut > 0 && (static_cast<unsigned char>(common[cut - 1]) & 0x80))
        --cut; // whole characters only: cut after an ASCII one
    keyText.reserve(2 * (total - cut * count) + count);
    for (size_t i = 0; i < n; ++i) {
        keyStart[i] = keyText.size();
        if (!isNull[i] && !appendTableKey(texts[i].substr(cut), keyText))
            return false;
    }
    keyStart[n] = keyText.size();
    return true;
}

std::vector<int> TextOrder::collatorRanks(const std::vector<std::string_view> &texts, const std::vector<bool> &isNull) const
{
    // The collator's own keys, one per distinct text.
    const size_t n = texts.size();
    std::vector<int> result(n, 0);
    std::unordered_map<std::string_view, int> distinctIndex;
    distinctIndex.reserve(n);
    std::vector<int> textToDistinct(n, -1);
    std::vector<QCollatorSortKey> collatorKeys;
    for (size_t i = 0; i < n; ++i) {
        if (isNull[i])
            continue;
        auto [it, inserted] = distinctIndex.try_emplace(texts[i], int(collatorKeys.size()));
        if (inserted)
            collatorKeys.push_back(m_collator.sortKey(QString::fromUtf8(texts[i].data(), qsizetype(texts[i].size()))));
        textToDistinct[i] = it->second;
    }
    std::vector<int> order(collatorKeys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return collatorKeys[size_t(a)].compare(collatorKeys[size_t(b)]) < 0; });
    std::vector<int> distinctRank(collatorKeys.size(), 0);
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == 0 || collatorKeys[size_t(order[i - 1])].compare(collatorKeys[size_t(order[i])]) != 0)
            ++rank;
        distinctRank[size_t(order[i])] = rank;
    }
    for (size_t i = 0; i < n; ++i)
        if (textToDistinct[i] >= 0)
            result[i] = distinctRank[size_t(textToDistinct[i])];
    return result;
}

std::vector<int> TextOrder::ranks(const std::vector<std::string_view> &texts, const std::vector<bool> &isNull) const
{
    const size_t n = texts.size();
    std::vector<int> result(n, 0);

    // A column of nearly all different texts (titles, paths) is keyed text by text; one that
    // repeats its values (genre, archive, flags, modes) is keyed once per distinct text. A sample
    // of the column tells which.
    std::unordered_set<std::string_view> sample;
    size_t sampled = 0;
    for (size_t i = 0; i < n && sampled < 2048; ++i)
        if (!isNull[i]) {
            sample.insert(texts[i]);
            ++sampled;
        }
    if (sampled > 0 && sample.size() * 10 >= sampled * 9) {
        std::string keyText;
        std::vector<size_t> keyStart;
        if (tableKeys(texts, isNull, keyText, keyStart)) {
            auto key = [&](int i) {
                return std::string_view(keyText.data() + keyStart[size_t(i)], keyStart[size_t(i) + 1] - keyStart[size_t(i)]);
            };
            std::vector<int> sorted;
            sorted.reserve(n);
            for (size_t i = 0; i < n; ++i)
                if (!isNull[i])
                    sorted.push_back(int(i));
            std::sort(sorted.begin(), sorted.end(), [&](int a, int b) { return key(a) < key(b); });
            int rank = 0;
            for (size_t i = 0; i < sorted.size(); ++i) {
                if (i == 0 || key(sorted[i - 1]) != key(sorted[i]))
                    ++rank;
                result[size_t(sorted[i])] = rank;
            }
            return result;
        }
    }

    // Distinct texts first.
    std::unordered_map<std::string_view, int> distinctIndex;
    distinctIndex.reserve(n);
    std::vector<int> textToDistinct(n, -1);
    std::vector<std::string_view> distinct;
    for (size_t i = 0; i < n; ++i) {
        if (isNull[i])
            continue;
        auto [it, inserted] = distinctIndex.try_emplace(texts[i], int(distinct.size()));
        if (inserted)
            distinct.push_back(texts[i]);
        textToDistinct[i] = it->second;
    }
    std::string keyText;
    std::vector<size_t> keyStart;
    std::vector<int> distinctRank;
    if (tableKeys(distinct, std::vector<bool>(distinct.size(), false), keyText, keyStart)) {
        auto key = [&](int i) {
            return std::string_view(keyText.data() + keyStart[size_t(i)], keyStart[size_t(i) + 1] - keyStart[size_t(i)]);
        };
        std::vector<int> sorted(distinct.size());
        std::iota(sorted.begin(), sorted.end(), 0);
        std::sort(sorted.begin(), sorted.end(), [&](int a, int b) { return key(a) < key(b); });
        distinctRank.assign(distinct.size(), 0);
        int rank = 0;
        for (size_t i = 0; i < sorted.size(); ++i) {
            if (i == 0 || key(sorted[i - 1]) != key(sorted[i]))
                ++rank;
            distinctRank[size_t(sorted[i])] = rank;
        }
    } else {
        distinctRank = collatorRanks(distinct, std::vector<bool>(distinct.size(), false));
    }
    for (size_t i = 0; i < n; ++i)
        if (textToDistinct[i] >= 0)
            result[i] = distinctRank[size_t(textToDistinct[i])];
    return result;
}

std::vector<int> TextOrder::order(const std::vector<std::string_view> &texts, const std::vector<bool> &isNull) const
{
    // A counting sort on the ranks: linear, and stable by construction.
    const std::vector<int> rank = ranks(texts, isNull);
    const int top = rank.empty() ? 0 : *std::max_element(rank.begin(), rank.end());
    std::vector<int> start(size_t(top) + 2, 0);
    for (const int r : rank)
        ++start[size_t(r) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> result(rank.size());
    for (size_t i = 0; i < rank.size(); ++i)
        result[size_t(start[size_t(rank[i])]++)] = int(i);
    return result;
}
