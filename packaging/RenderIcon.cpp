// Build-time tool: renders the program's SVG icon as square PNG pictures, through Qt's own SVG
// image plug-in (the one the running program draws its window icon with).
//   trakola-render-icon ICON.svg SIZE OUTPUT.png
// Exit codes: 0 written, 1 the icon could not be read or the picture written, 2 bad usage.
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the image plug-ins are found through it
    const QStringList args = QCoreApplication::arguments();
    bool sizeOk = false;
    const int size = args.size() == 4 ? args[2].toInt(&sizeOk) : 0;
    if (!sizeOk || size < 1 || size > 4096) {
        std::fputs("Utilisation : trakola-render-icon ICONE.svg TAILLE SORTIE.png\n", stderr);
        return 2;
    }
    QImageReader reader(args[1], "svg");
    reader.setScaledSize(QSize(size, size));
    reader.setBackgroundColor(Qt::transparent);
    const QImage image = reader.read();
    if (image.isNull()) {
        std::fprintf(stderr, "Impossible de lire l'icône « %s » : %s\n", qPrintable(args[1]),
                     qPrintable(reader.errorString()));
        return 1;
    }
    QSaveFile out(args[3]);
    if (!out.open(QIODevice::WriteOnly) || !image.convertToFormat(QImage::Format_ARGB32).save(&out, "png")
        || !out.commit()) {
        std::fprintf(stderr, "Impossible d'écrire « %s »\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
