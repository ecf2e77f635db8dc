#include "RecordText.h"

#include "CatalogueFields.h"

namespace RecordText {

void appendTsv(QByteArray &out, const PackedRecord &record)
{
    out += QByteArray::number(record.compteur());
    for (int i = 1; i < CatalogueFields::Count; ++i) {
        out += '\t';
        bool null = true;
        const std::string_view text = record.utf8(i, &null);
        for (const char c : text) {
            switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            default: out += c;
            }
        }
    }
    out += '\n';
}

void appendJsonString(QByteArray &out, const QByteArray &utf8)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += char(c);
            }
        }
    }
    out += '"';
}

void appendJson(QByteArray &out, const PackedRecord &record)
{
    out += "{\"Compteur\":";
    out += QByteArray::number(record.compteur());
    for (int i = 1; i < CatalogueFields::Count; ++i) {
        out += ',';
        appendJsonString(out, CatalogueFields::name(i).toUtf8());
        out += ':';
        bool null = true;
        const std::string_view text = record.utf8(i, &null);
        if (null)
            out += "null";
        else
            appendJsonString(out, QByteArray::fromRawData(text.data(), qsizetype(text.size())));
    }
    out += '}';
}

} // namespace RecordText
