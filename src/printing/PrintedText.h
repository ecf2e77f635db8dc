#pragma once
// What of a text the report draws in a box of one line: tabs, line breaks and every other control
// character as spaces (each one space wide, so nothing spills past its box), and no more of a long
// text than reaches past the box's right edge, so that drawing a huge text (a field of millions of
// characters written by another program) costs no more than drawing a full box.

#include <QString>

class QFont;
class QFontMetricsF;

namespace PrintedText
{

// The text to draw in a box `width` wide (the painter's units) with these metrics: the whole
// printable text when it fits, otherwise a beginning of it at least as wide as the box.
QString inBox(const QString &text, const QFontMetricsF &metrics, double width);

// The largest pixel size of font, from its own down to `smallest`, at which text is at most
// `width` wide (the painter's units); smallest when it is wider at every size.
int fittingPixelSize(const QString &text, const QFont &font, double width, int smallest);

} // namespace PrintedText
