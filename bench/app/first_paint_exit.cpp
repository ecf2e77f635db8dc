// libtrakola-first-paint-exit.so: loaded into a Qt Widgets program with LD_PRELOAD, it ends the
// process (exit status 0, no clean-up) as soon as the first window has been painted, so that the
// time of a whole run is the program's start-up to its first paint. The program itself is not
// changed: the library hooks into the application object as it is created.
//
// For the check that a change of the start-up leaves every pixel of the first paint as it was, the
// painted window is grabbed (QWidget::grab) before the exit:
//   TRAKOLA_FIRST_PAINT_GRAB=FILE       the picture is saved to FILE (PNG);
//   TRAKOLA_FIRST_PAINT_REFERENCE=FILE  it is compared with the picture in FILE: the number of pixels
//                                       that differ goes to the standard error, and the exit status
//                                       is 4 when there is any (or when the sizes differ).
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace
{

// The pixels of a and b that differ (every pixel when the sizes differ).
long long differingPixels(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return static_cast<long long>(qMax(a.width(), b.width())) * qMax(a.height(), b.height());
    long long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// Saves or compares the grab of window as the environment asks; returns the exit status.
int checkGrab(QWidget *window)
{
    const QString save = qEnvironmentVariable("TRAKOLA_FIRST_PAINT_GRAB");
    const QString reference = qEnvironmentVariable("TRAKOLA_FIRST_PAINT_REFERENCE");
    if (save.isEmpty() && reference.isEmpty())
        return 0;
    const QImage grab = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!save.isEmpty() && !grab.save(save, "PNG"))
        return 3;
    if (!reference.isEmpty()) {
        const QImage expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
        const long long n = expected.isNull() ? -1 : differingPixels(grab, expected);
        std::fprintf(stderr, "pixels différents : %lld\n", n);
        if (n != 0)
            return 4;
    }
    return 0;
}

class FirstPaintExit : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The first paint of a window: the process ends once that paint and its flush are done.
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow()) {
            m_seen = true;
            auto *window = static_cast<QWidget *>(watched);
            QTimer::singleShot(0, [window] {
                const int status = checkGrab(window);
                std::fflush(stderr);
                std::_Exit(status);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

void installFirstPaintExit()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QCoreApplication::instance()->installEventFilter(new FirstPaintExit);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installFirstPaintExit)
