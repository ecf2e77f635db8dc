#pragma once
// One stored catalogue row held compactly in memory: the Compteur and the 19 text fields packed as
// UTF-8 in a single allocation (each field: a length prefix, 0 meaning NULL, then its bytes).
// A catalogue of 100,000 rows thus costs little more than its text.

#include "CatalogueFields.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <string_view>

class PackedRecord
{
public:
    using Values = std::array<QString, CatalogueFields::Count>; // by position; [0] is not packed (Compteur)

    PackedRecord() = default;
    PackedRecord(qint64 compteur, const Values &values);
    // From UTF-8 texts by position (1..19); a null data pointer stands for NULL.
    PackedRecord(qint64 compteur, const std::array<std::string_view, CatalogueFields::Count> &utf8Values);

    qint64 compteur() const { return m_compteur; }
    // Field text by position; position 0 gives the Compteur in decimal. Null for a NULL field.
    QString field(int position) const;
    // What a grid cell can show of a field: its first maxCharacters characters at most (decoded from
    // those bytes only, so a text of 100 MB costs no more than a short one). Null for a NULL field.
    static constexpr qsizetype ShownCharacters = 4096;
    QString shownField(int position, qsizetype maxCharacters = ShownCharacters) const;
    bool isNull(int position) const;
    // The raw UTF-8 bytes of a text field (position 1..19); isNull tells a NULL from "".
    std::string_view utf8(int position, bool *isNull = nullptr) const;
    Values unpack() const;
    // Bytes held on the heap for this row (the packed text and its allocation header).
    qsizetype heapBytes() const;

private:
    qint64 m_compteur = 0;
    QByteArray m_data;
};
