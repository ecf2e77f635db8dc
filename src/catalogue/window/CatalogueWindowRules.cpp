/*
 * Stateless helpers that turn row counts and a window size into texts, button states and control
 * rectangles.
 */
#include "CatalogueWindowRules.h"

#include <algorithm>

namespace CatalogueWindowRules
{

QString counterText(int rowCount)
{
    return QString::number(rowCount) + QStringLiteral(" MP3 dans la base de données");
}

QString progressText(int taken, int total)
{
    return QStringLiteral("Ajout en cours... ( %1 / %2 )").arg(taken).arg(total);
}

std::optional<bool> rowCommandsEnabled(bool exitAjout, int rowCount)
{
    if (exitAjout)
        return std::nullopt;
    return rowCount != 0;
}

Layout layoutFor(QSize outerTwips)
{
    // Everything below uses the raised size: 8000 x 6000 becomes 10330 x 7960, giving a grid of
    // 7530 x 5760 that ends 130 twips left of frame1, as at any width.
    const int w = std::max(outerTwips.width(), MinWidth);
    const int h = std::max(outerTwips.height(), MinHeight);
    Layout l;
    l.outer = QSize(w, h);
    l.frame1 = QRect(w - 2550, 480, 2295, h - 2050);
    l.frame2 = QRect(120, h - 1500, w - 380, 615);
    l.grid = QRect(120, 600, w - 2800, h - 2200);
    l.barre = QRect(120, 120, w - 400, 360);
    l.progressLeft = w - 5600;
    return l;
}

} // namespace CatalogueWindowRules
