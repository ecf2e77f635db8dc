#pragma once
// Texts between Qt and TagLib, through UTF-8.

#include <QString>

#include <taglib/tstring.h>

namespace TagLibText
{

inline QString toQString(const TagLib::String &text)
{
    return QString::fromUtf8(text.toCString(true));
}

inline TagLib::String fromQString(const QString &text)
{
    return TagLib::String(text.toUtf8().constData(), TagLib::String::UTF8);
}

} // namespace TagLibText
