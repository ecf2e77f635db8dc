// libtrakola-first-paint-exit.so: loaded into a Qt Widgets program with LD_PRELOAD, it ends the
// process (exit status 0, no clean-up) as soon as the first window has been painted, so that the
// time of a whole run is the program's start-up to its first paint. The program itself is not
// changed: the library hooks into the application object as it is created.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>

namespace
{

class FirstPaintExit : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The first paint of a window: the process ends once that paint and its flush are done.
        if (event->type() == QEvent::Paint && !m_seen && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow()) {
            m_seen = true;
            QTimer::singleShot(0, [] { std::_Exit(0); });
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
