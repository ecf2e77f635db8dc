#include "KeywordPattern.h"

#include <QList>

QString keywordPattern(const QString &typed)
{
    // Only blanks are trimmed (tabs and other white space are part of the text).
    qsizetype begin = 0, end = typed.size();
    while (begin < end && typed.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && typed.at(end - 1) == QLatin1Char(' '))
        --end;

    // Upper case letter by letter (simple mapping: "ß" stays one letter, so that the store's
    // case-insensitive comparison still finds it).
    QString pattern;
    pattern.reserve(end - begin + 1);
    const QList<uint> codePoints = typed.mid(begin, end - begin).toUcs4();
    for (uint c : codePoints) {
        const char32_t u = c == '*' ? U'%' : QChar::toUpper(char32_t(c));
        pattern.append(QString::fromUcs4(&u, 1));
    }
    if (!pattern.contains(QLatin1Char('%')))
        pattern.append(QLatin1Char('%'));
    return pattern;
}
