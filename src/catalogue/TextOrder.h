#pragma once
// The order of catalogue texts as its users read them: locale-aware and without regard to letter
// case; digits are characters like any other (so "10,2 Mo" comes before "9,8 Mo"); NULL comes first.
// Sorting 100,000 rows by one column computes one collation key per distinct text, sorts those once
// and then orders the rows by small integers.

#include <QCollator>
#include <QLocale>
#include <QString>

#include <string_view>
#include <vector>

class TextOrder {
public:
    explicit TextOrder(const QLocale &locale = QLocale());

    // Compares two texts under this order (-1, 0, 1); a null text comes before every other.
    int compare(const QString &a, const QString &b) const;

    // For a list of UTF-8 texts (nulls flagged), the rank of each one: 0 for NULL, then 1, 2, ...
    // following the order; texts equal under the order share a rank.
    std::vector<int> ranks(const std::vector<std::string_view> &texts, const std::vector<bool> &isNull) const;

private:
    QCollator m_collator;
};
