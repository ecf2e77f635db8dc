#pragma once
// A LIKE that ignores letter case for every alphabet (SQLite's own folds ASCII letters only) and
// the way an accented letter is written (precomposed "é" or "e" followed by a combining accent), with
// "%" for any run of characters and "_" for exactly one character, plus the optional ESCAPE
// character. The dotless ı and the dotted İ count as i, as I does (ı, I, i and İ all find each
// other). Registered on one connection, it replaces like() there for every LIKE expression.

#include <QString>

namespace SQLite
{
class Database;
}

// value LIKE pattern, under the rules above; escape 0 means none.
bool likeMatches(QStringView value, QStringView pattern, char32_t escape = 0);

// Equal texts once letter case is folded the same way (NULL and "" are told apart by the caller).
bool sameTextIgnoringCase(QStringView a, QStringView b);

// The text as these comparisons see it (case folded, accents in their composed form): two texts are
// the same under sameTextIgnoringCase exactly when their keys are equal.
QString comparisonKey(QStringView text);

// Installs the function on an open connection; false when it cannot.
bool registerUnicodeLike(SQLite::Database &db);
