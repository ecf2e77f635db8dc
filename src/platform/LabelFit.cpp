/*
 * Steps the font down one pixel at a time until the wrapped text, at the label's current width,
 * fits its height.
 */
#include "LabelFit.h"

#include <QFontInfo>
#include <QLabel>

void LabelFit::fit(QLabel *label, const QFont &font, int minimumPixelSize)
{
    label->setFont(font);
    if (!label->wordWrap())
        return;
    QFont smaller = font;
    for (int px = QFontInfo(font).pixelSize() - 1;
         px >= minimumPixelSize && label->heightForWidth(label->width()) > label->height(); --px) {
        smaller.setPixelSize(px);
        label->setFont(smaller);
    }
}
