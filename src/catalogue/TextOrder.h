#pragma once
// The order of catalogue texts as its users read them: locale-aware and without regard to letter
// case; digits are characters like any other (so "10,2 Mo" comes before "9,8 Mo"); NULL comes first.
//
// Sorting 100,000 rows by one column computes one collation key per distinct text, sorts those once
// and then orders the rows by small integers. Texts written with the characters of Western European
// titles and paths (printable ASCII, the Latin-1 and Latin Extended-A letters, common typographic
// punctuation) get their keys from tables taken from the collator itself at start; a column holding
// any other character uses the collator's own keys throughout. Both give the collator's order.

#include "CollationTables.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TextOrder
{
public:
    // The locale's collation; the C/POSIX locale, which has none, orders as French.
    explicit TextOrder(const QLocale &locale = QLocale());

    // Compares two texts under this order (-1, 0, 1); a null text comes before every other.
    int compare(const QString &a, const QString &b) const;

    // For a list of UTF-8 texts (nulls flagged), the rank of each one: 0 for NULL, then 1, 2, ...
    // following the order; texts equal under the order share a rank.
    std::vector<int> ranks(const std::vector<std::string_view> &texts, const std::vector<bool> &isNull) const;
    // The indices of the texts in ascending order (NULL first, then the empty text, ...); texts
    // equal under the order keep their place in the list (a stable sort).
    std::vector<int> order(const std::vector<std::string_view> &texts, const std::vector<bool> &isNull) const;

    // The same ranks from the collator's own sort keys, one per distinct text: what ranks() falls
    // back on for a column the tables cannot key (and what the tables are measured against).
    std::vector<int> collatorRanks(const std::vector<std::string_view> &texts,
                                   const std::vector<bool> &isNull) const;

    // The table key of a text, or false when the text holds a character outside the tables.
    bool tableKey(std::string_view utf8, std::string &key) const;
    // The same, appended to key (which keeps what it held before).
    bool appendTableKey(std::string_view utf8, std::string &key) const;

private:
    // Table keys of every non-null text into one buffer (key i: keyText[keyStart[i], keyStart[i+1])),
    // without the beginning that all texts share; false when a text does not fit the tables.
    bool tableKeys(const std::vector<std::string_view> &texts, const std::vector<bool> &isNull,
                   std::string &keyText, std::vector<size_t> &keyStart) const;

    QCollator m_collator;
    std::shared_ptr<const CollationTables> m_tables;
};
