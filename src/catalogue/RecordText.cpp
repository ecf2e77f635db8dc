/*
 * Writes a packed record as one tab-separated line or one JSON object, appending to the caller's
 * buffer. Both forms put Compteur first as a number, then walk the other fields in table order
 * through their UTF-8 bytes, without a detour through QString.
 */
#include "RecordText.h"

#include "TerminalText.h"

#include "CatalogueFields.h"
#include "JsonText.h"

#include <array>

namespace RecordText
{

void appendTsv(QByteArray &out, const PackedRecord &record, bool escapeControls)
{
    out += QByteArray::number(record.compteur());
    for (int i = 1; i < CatalogueFields::Count; ++i) {
        out += '\t';
        bool null = true;
        const std::string_view text = record.utf8(i, &null);
        // The terminal form replaces the escaping below instead of adding to it, so a text is
        // never escaped twice.
        if (escapeControls) {
            TerminalText::appendEscaped(out, text);
            continue;
        }
        // Going byte by byte is sound in UTF-8: the bytes of a multi-byte character are all 0x80
        // or above and cannot match these ASCII cases.
        for (const char c : text) {
            switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
            }
        }
    }
    out += '\n';
}

namespace
{

// ,"Name": for each field after Compteur, made once.
const std::array<QByteArray, CatalogueFields::Count> &jsonKeys()
{
    static const std::array<QByteArray, CatalogueFields::Count> keys = [] {
        std::array<QByteArray, CatalogueFields::Count> k;
        for (int i = 1; i < CatalogueFields::Count; ++i) {
            const QByteArray name = CatalogueFields::name(i).toUtf8();
            // The comma can lead each key because Compteur always comes before it; entry 0 stays
            // empty and unused.
            k[size_t(i)] = ",";
            JsonText::appendString(k[size_t(i)], std::string_view(name.constData(), size_t(name.size())));
            k[size_t(i)] += ':';
        }
        return k;
    }();
    return keys;
}

} // namespace

void appendJson(QByteArray &out, const PackedRecord &record)
{
    const std::array<QByteArray, CatalogueFields::Count> &keys = jsonKeys();
    out += "{\"Compteur\":";
    out += QByteArray::number(record.compteur());
    for (int i = 1; i < CatalogueFields::Count; ++i) {
        out += keys[size_t(i)];
        bool null = true;
        const std::string_view text = record.utf8(i, &null);
        // NULL and an empty text stay distinct here: null against "".
        if (null)
            out += "null";
        else
            JsonText::appendString(out, text);
    }
    out += '}';
}

} // namespace RecordText
