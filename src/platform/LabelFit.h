#pragma once
// A word-wrapped label whose text runs past its fixed height is written a little smaller, just
// enough for its last line to show (never below minimumPixelSize); a text that fits keeps font.
// Fixed-size labels laid out for the narrow fonts of other systems stay readable whole here.

class QFont;
class QLabel;

namespace LabelFit
{
void fit(QLabel *label, const QFont &font, int minimumPixelSize);
}
