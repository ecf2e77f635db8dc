// trakola-bare-window: the least a Qt Widgets program does to show a window: the application
// object, one empty window of the main window's size, shown, and the event loop. The reference of
// the start-up benchmark (ended at its first paint like trakola, see first_paint_exit.cpp).
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(659, 518);
    window.show();
    return app.exec();
}
