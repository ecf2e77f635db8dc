#pragma once
// Key tables that reproduce a case-insensitive collator's order for the texts they cover: printable
// ASCII, the Latin-1 and Latin Extended-A letters and signs, common typographic punctuation. The
// tables are taken from the collator itself, once per locale and set of options. Two covered texts
// compare as their keys compare (bytewise), and their keys are equal exactly when the collator
// finds the texts equal. A text holding any other character has no table key: callers then use
// the collator for the whole set of texts they order.
//
// With the collator's numeric mode, a run of ASCII digits weighs as its number (leading zeros
// aside), as the collator weighs it.

#include <QCollator>
#include <QStringView>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CollationTables
{
public:
    // The tables of this collator (its locale, case sensitivity ignored: letters compare
    // case-insensitively, and its numeric mode); shared between callers.
    static std::shared_ptr<const CollationTables> of(const QCollator &collator);

    bool usable() const { return m_usable; }

    // Appends the key of the text to key (which keeps what it held before); false when the text
    // holds a character outside the tables (key then holds part of a key).
    bool appendKey(std::string_view utf8, std::string &key) const;
    bool appendKey(QStringView text, std::string &key) const;

private:
    struct Unit {
        quint16 primary;  // 1.. in the collator's order of letters
        quint8 secondary; // 1.. within letters of one primary weight
    };
    struct Entry {
        quint8 count = 0; // 0: not in the tables; 2 or 3: a character that sorts as several
        Unit units[3];
    };

    explicit CollationTables(const QCollator &collator);
    void build(const QCollator &collator);
    void keepNumbersApart(const QCollator &numeric);

    template <typename Next> bool appendKeyOf(Next next, std::string &key) const;
    void appendPrimary(quint16 primary, std::string &key) const;

    std::vector<Entry> m_entries; // by code point, up to U+20AC
    bool m_usable = false;
    bool m_widePrimary = false; // more than 253 primary weights: two bytes each in keys
    bool m_numeric = false;     // digit runs weigh as numbers
};
