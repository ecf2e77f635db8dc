/*
 * Shortening is redone from text() at each paint, so a resize needs no stored short form.
 */
#include "PathLabel.h"

#include "PathCodec.h"

#include <QPainter>
#include <QStyle>

QString PathLabel::shownText() const
{
    const int room = contentsRect().width() - 2 * margin() - 2 * indent();
    // The displayed form is what gets measured, so the result fits as drawn; negative room counts
    // as 0.
    return fontMetrics().elidedText(PathCodec::displayed(text()), Qt::ElideMiddle, std::max(room, 0));
}

void PathLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, area, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          shownText(), foregroundRole());
}
