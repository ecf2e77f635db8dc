#pragma once
// The table of the 148 genre names, numbers 0 to 147 (list index = genre number).

#include <QString>
#include <QStringList>

namespace Genres
{

constexpr int Count = 148;
constexpr int Last = Count - 1; // 147, "Synthpop": genre bytes above it have no name
constexpr int Other = 12;       // "Other": the genre shown when a file has no tag or an unnamed number

// The name of a genre number, empty outside 0..147.
QString name(int number);
// The same name as Latin-1 (ASCII) bytes, "" outside 0..147.
const char *latin1Name(int number);
// The 148 names in number order.
QStringList names();

} // namespace Genres
