#pragma once
// The LIKE pattern for a typed search text: leading and trailing spaces removed, upper case, every
// "*" turned into "%", and one "%" appended when the text then holds none ("abba" gives "ABBA%",
// "*abba" gives "%ABBA", "a*z" gives "A%Z", spaces only give "%").

#include <QString>

QString keywordPattern(const QString &typed);
