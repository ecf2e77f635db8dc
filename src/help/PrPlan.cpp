#include "PrPlan.h"

#include <QWidget>

int MettrePremierPlan(QWidget *window, bool on)
{
    if (!window)
        return 0;
    if (window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) != on) {
        // Changing a window flag hides a shown window and may lose its place: put both back.
        const bool wasVisible = window->isVisible();
        const QPoint place = window->pos();
        window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (wasVisible) {
            window->move(place);
            window->show();
        }
    }
    return on && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? 1 : 0;
}
