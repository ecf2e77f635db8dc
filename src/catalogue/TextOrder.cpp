/*
 * Sorts columns of UTF-8 texts by the rules of a locale's collator, ignoring letter case. order()
 * turns ranks into row positions, and ranks() gets them by comparing byte keys built from the
 * collation tables. When the tables cannot key a text, the collator's own, separate sort keys are
 * used for the whole column. NULL has rank 0 and so comes before every text, as in compare().
 */
#include "TextOrder.h"

#include "Collation.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>

TextOrder::TextOrder(const QLocale &requested) : m_collator(Collation::localeFor(requested))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
    // Taken once the collator is fully set up, since the tables are obtained from it.
    m_tables = CollationTables::of(m_collator);
}

bool TextOrder::tableKey(std::string_view utf8, std::string &key) const
{
    key.clear();
    return appendTableKey(utf8, key);
}

// Adds to the end of key without clearing it, which lets tableKeys() build all its keys in one
// buffer. False when the tables give no key for this text.
bool TextOrder::appendTableKey(std::string_view utf8, std::string &key) const
{
    return m_tables->appendKey(utf8, key);
}

// NULL sorts before any text, the empty one included, and two NULLs are equal. The collator's
// result is reduced to -1, 0 or 1.
int TextOrder::compare(const QString &a, const QString &b) const
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const int c = m_collator.compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Puts the keys end to end in keyText; key i runs from keyStart[i] to keyStart[i + 1], hence n + 1
// entries, and a NULL gets an empty key. On false the outputs may be half filled and must not be
// used.
bool TextOrder::tableKeys(const std::vector<std::string_view> &texts, const std::vector<bool> &isNull,
                          std::string &keyText, std::vector<size_t> &keyStart) const
{
    const size_t n = texts.size();
    keyText.clear();
    keyStart.assign(n + 1, 0);
    if (!m_tables->usable())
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
    // Two accented letters can share their first byte: "/m/é" and "/m/è" agree up to 0xC3, and
    // cutting there would leave broken characters. Stepping back over bytes with the high bit set
    // cuts after "/m/".
    while (cut > 0 && (static_cast<unsigned char>(common[cut - 1]) & 0x80))
        --cut; // whole characters only: cut after an ASCII one
    // An estimate only, the string grows if needed: three texts of 30 bytes sharing 20 reserve 2 *
    // (90 - 60) + 3 = 63 bytes. The subtraction cannot go below zero, as cut is at most the length
    // of each text counted.
    keyText.reserve(2 * (total - cut * count) + count);
    for (size_t i = 0; i < n; ++i) {
        keyStart[i] = keyText.size();
        if (!isNull[i] && !appendTableKey(texts[i].substr(cut), keyText))
            return false;
    }
    keyStart[n] = keyText.size();
    return true;
}

std::vector<int> TextOrder::collatorRanks(const std::vector<std::string_view> &texts,
                                          const std::vector<bool> &isNull) const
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
        // The map holds views, not copies, so the bytes behind texts must stay in place until the
        // ranks are done.
        auto [it, inserted] = distinctIndex.try_emplace(texts[i], int(collatorKeys.size()));
        if (inserted)
            collatorKeys.push_back(
                m_collator.sortKey(QString::fromUtf8(texts[i].data(), qsizetype(texts[i].size()))));
        textToDistinct[i] = it->second;
    }
    std::vector<int> order(collatorKeys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return collatorKeys[size_t(a)].compare(collatorKeys[size_t(b)]) < 0; });
    std::vector<int> distinctRank(collatorKeys.size(), 0);
    int rank = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // Different texts with equal keys share a rank, as "abba" and "ABBA" do with case ignored.
        // Ranks start at 1 and have no gaps.
        if (i == 0 || collatorKeys[size_t(order[i - 1])].compare(collatorKeys[size_t(order[i])]) != 0)
            ++rank;
        distinctRank[size_t(order[i])] = rank;
    }
    for (size_t i = 0; i < n; ++i)
        if (textToDistinct[i] >= 0)
            result[i] = distinctRank[size_t(textToDistinct[i])];
    return result;
}

// Gives each row a rank such that comparing two ranks orders the two texts; equal texts get equal
// ranks and NULL keeps 0. isNull must be as long as texts.
std::vector<int> TextOrder::ranks(const std::vector<std::string_view> &texts,
                                  const std::vector<bool> &isNull) const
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
    // At least nine in ten must differ: of 2048 sampled texts, 1900 distinct ones pass (19000 >=
    // 18432) and 1800 do not. The sample only chooses the faster way. If the table keys fail here,
    // the code below takes over and can still fall back on the collator.
    if (sampled > 0 && sample.size() * 10 >= sampled * 9) {
        std::string keyText;
        std::vector<size_t> keyStart;
        if (tableKeys(texts, isNull, keyText, keyStart)) {
            auto key = [&](int i) {
                return std::string_view(keyText.data() + keyStart[size_t(i)],
                                        keyStart[size_t(i) + 1] - keyStart[size_t(i)]);
            };
            std::vector<int> sorted;
            sorted.reserve(n);
            for (size_t i = 0; i < n; ++i)
                if (!isNull[i])
                    sorted.push_back(int(i));
            // string_view compares bytes as unsigned values, so this is plain byte order of the
            // keys. The sort need not be stable, because rows with equal keys receive the same
            // rank.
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
    // NULL rows were left out of distinct, so no entry is marked null.
    if (tableKeys(distinct, std::vector<bool>(distinct.size(), false), keyText, keyStart)) {
        auto key = [&](int i) {
            return std::string_view(keyText.data() + keyStart[size_t(i)],
                                    keyStart[size_t(i) + 1] - keyStart[size_t(i)]);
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
        // One text without a table key sends every distinct text to the collator: ranks from the
        // two kinds of key could not be compared with each other.
        distinctRank = collatorRanks(distinct, std::vector<bool>(distinct.size(), false));
    }
    for (size_t i = 0; i < n; ++i)
        if (textToDistinct[i] >= 0)
            result[i] = distinctRank[size_t(textToDistinct[i])];
    return result;
}

// Returns row indexes in sorted order, NULL rows first; rows of equal rank keep the order they
// came in.
std::vector<int> TextOrder::order(const std::vector<std::string_view> &texts,
                                  const std::vector<bool> &isNull) const
{
    // A counting sort on the ranks: linear, and stable by construction.
    const std::vector<int> rank = ranks(texts, isNull);
    const int top = rank.empty() ? 0 : *std::max_element(rank.begin(), rank.end());
    // Counts are stored one place further on, so that the running sum turns them into the first
    // position of each rank. Ranks 2, 0, 1, 2 give 0, 1, 1, 2, then 0, 1, 2, 4, and the result is
    // rows 1, 2, 0, 3.
    std::vector<int> start(size_t(top) + 2, 0);
    for (const int r : rank)
        ++start[size_t(r) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> result(rank.size());
    for (size_t i = 0; i < rank.size(); ++i)
        result[size_t(start[size_t(rank[i])]++)] = int(i);
    return result;
}
