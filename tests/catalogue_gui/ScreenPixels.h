#pragma once
// What a widget shows on the (offscreen) screen: its part of its window's backing store, which
// holds the pixels as painted, moved or kept, not painted anew as QWidget::grab() would.

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QWidget>

namespace ScreenPixels
{

// The widget as it shows now (a null image when the window has no image backing store).
inline QImage shown(const QWidget *widget)
{
    QBackingStore *store = widget->window()->backingStore();
    if (!store || !store->paintDevice() || store->paintDevice()->devType() != QInternal::Image)
        return {};
    const auto *image = static_cast<const QImage *>(store->paintDevice());
    const qreal ratio = image->devicePixelRatio();
    const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
    return image->copy(QRect(at * ratio, widget->size() * ratio));
}

// Every part of the widget painted anew, whole, then shown.
inline QImage repaintedWhole(QWidget *widget)
{
    widget->update();
    for (QWidget *part : widget->findChildren<QWidget *>())
        part->update();
    widget->repaint();
    QCoreApplication::processEvents();
    return shown(widget);
}

// The paint events a widget received since it was watched, and the area they covered.
class Paints : public QObject
{
public:
    explicit Paints(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;
    qint64 pixels = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        ++count;
        for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
            pixels += qint64(r.width()) * r.height();
        return false;
    }
};

} // namespace ScreenPixels
