#pragma once
// A catalogue record as one line of text for scripts: tab-separated fields in table order, or a JSON
// object keyed by field name (NULL as null, Compteur as a number).

#include "PackedRecord.h"

#include <QByteArray>

namespace RecordText
{

// The 20 fields separated by tabs, ending with "\n". Backslash, tab, CR and LF inside a text are
// written as \\, \t, \r and \n so that one record stays one line; NULL is written as nothing.
// With escapeControls (for a terminal), each text is written as TerminalText shows it (every
// control character, C1 and bidirectional controls included, written as text).
void appendTsv(QByteArray &out, const PackedRecord &record, bool escapeControls = false);
// {"Compteur":12,"Titre":"...","Frames":null,...} without a line end.
void appendJson(QByteArray &out, const PackedRecord &record);

} // namespace RecordText
