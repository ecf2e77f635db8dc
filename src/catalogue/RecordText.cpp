#include "RecordText.h"

#include "CatalogueFields.h"
#include "JsonText.h"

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
    JsonText::appendString(out, std::string_view(utf8.constData(), size_t(utf8.size())));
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
            JsonText::appendString(out, text);
    }
    out += '}';
}

} // namespace RecordText
