#pragma once
// A strict look at one XML part of a workbook, as the pickiest spreadsheet readers take it: UTF-8
// without a stray byte, no character that XML 1.0 forbids (raw or as a character reference), well
// formed, and every number attribute written with a decimal point (a decimal comma is not a number
// to them). Empty when the part passes; otherwise what is wrong.

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

inline bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

inline QString strictXmlProblem(const QByteArray &xml)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(xml);
    if (utf8.hasError())
        return QStringLiteral("not UTF-8");
    for (const char32_t c : text.toUcs4())
        if (!isXmlCharacter(c))
            return QStringLiteral("forbidden character U+%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    static const QRegularExpression reference(QStringLiteral("&#(x[0-9A-Fa-f]+|[0-9]+);"));
    for (auto m = reference.globalMatch(text); m.hasNext();) {
        const QString number = m.next().captured(1);
        const uint c =
            number.startsWith(QLatin1Char('x')) ? number.mid(1).toUInt(nullptr, 16) : number.toUInt();
        if (!isXmlCharacter(c))
            return QStringLiteral("forbidden character reference ") + number;
    }
    static const QRegularExpression decimalComma(QStringLiteral("^-?[0-9]+,[0-9]+$"));
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        for (const QXmlStreamAttribute &a : reader.attributes())
            if (decimalComma.match(a.value()).hasMatch())
                return QStringLiteral("%1 %2=\"%3\": a decimal comma")
                    .arg(reader.name().toString(), a.name().toString(), a.value().toString());
    }
    if (reader.hasError())
        return QStringLiteral("not well formed: ") + reader.errorString();
    return {};
}
