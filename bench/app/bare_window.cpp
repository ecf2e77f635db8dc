// trakola-bare-window: the least a Qt Widgets program does to show a window: the application
// object, one empty window of the main window's size, shown, and the event loop. The reference of
// the start-up benchmark (ended at its first paint like trakola, see first_paint_exit.cpp).
// With --texte the window also holds a label and a push button: what showing any text costs (the
// font set-up), the floor of a window that has text to paint.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <cstring>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(659, 518);
    if (argc > 1 && std::strcmp(argv[1], "--texte") == 0) {
        new QLabel(QStringLiteral("Liste des fichiers"), &window);
        (new QPushButton(QStringLiteral("Lecture"), &window))->move(8, 32);
    }
    window.show();
    return app.exec();
}
