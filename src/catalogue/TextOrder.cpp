#include "TextOrder.h"

#include <QCollatorSortKey>

#include <algorithm>
#include <unordered_map>

TextOrder::TextOrder(const QLocale &locale) : m_collator(locale)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(false);
    m_collator.setIgnorePunctuation(false);
}

int TextOrder::compare(const QString &a, const QString &b) const
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    const int c = m_collator.compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

std::vector<int> TextOrder::ranks(const std::vector<std::string_view> &texts, const std::vector<bool> &isNull) const
{
    const size_t n = texts.size();
    std::vector<int> result(n, 0);

    // Distinct texts first: most columns repeat their values (genre, archive, flags, modes).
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

    std::vector<QCollatorSortKey> keys;
    keys.reserve(distinct.size());
    for (std::string_view t : distinct)
        keys.push_back(m_collator.sortKey(QString::fromUtf8(t.data(), qsizetype(t.size()))));

    std::vector<int> sorted(distinct.size());
    for (size_t i = 0; i < sorted.size(); ++i)
        sorted[i] = int(i);
    std::sort(sorted.begin(), sorted.end(), [&](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });

    std::vector<int> distinctRank(distinct.size(), 0);
    int rank = 0;
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i == 0 || keys[size_t(sorted[i - 1])].compare(keys[size_t(sorted[i])]) != 0)
            ++rank;
        distinctRank[size_t(sorted[i])] = rank;
    }
    for (size_t i = 0; i < n; ++i)
        if (textToDistinct[i] >= 0)
            result[i] = distinctRank[size_t(textToDistinct[i])];
    return result;
}
