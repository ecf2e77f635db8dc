#pragma once
// Text as trakola-cli shows it on a terminal, for every command: the characters a terminal would
// act on instead of showing them are written as text. Backslash as \\, line feed, tab and carriage
// return as \n, \t, \r; the other C0 controls, DEL and the C1 controls (U+0080 to U+009F, CSI and
// OSC among them) as \xNN; the bidirectional controls (U+061C, U+200E, U+200F, U+202A to U+202E,
// U+2066 to U+2069), which reorder what follows them on the line, as \uNNNN; a byte that is no
// part of valid UTF-8 as \xNN.

#include <QByteArray>
#include <QString>

#include <string_view>

namespace TerminalText
{

void appendEscaped(QByteArray &out, std::string_view utf8);
QString escaped(const QString &text);

} // namespace TerminalText
