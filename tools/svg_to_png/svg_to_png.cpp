// trakola-svg-to-png IN.svg OUT.png [WIDTH HEIGHT]: renders a picture of the sources to PNG at build
// time, with Qt's own SVG renderer, as Qt would render it at run time. Without a size, at the
// picture's own size, as a QPixmap or QImage read from the SVG file is; with one, at the largest
// size of the picture's proportions that fits in it, as a QIcon of the SVG file gives its pixmap of
// that size. The windows then load PNG pictures and the program never loads Qt Svg.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3 && argc != 5) {
        std::fprintf(stderr, "Utilisation : trakola-svg-to-png ENTREE.svg SORTIE.png [LARGEUR HAUTEUR]\n");
        return 2;
    }
    // The text of a picture is laid out with the fonts of the machine: a GUI application without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "trakola-svg-to-png : %s n'est pas une image SVG lisible\n", argv[1]);
        return 1;
    }
    QSize size = renderer.defaultSize();
    if (argc == 5) {
        const QSize box(std::atoi(argv[3]), std::atoi(argv[4]));
        if (box.isEmpty()) {
            std::fprintf(stderr, "trakola-svg-to-png : taille invalide\n");
            return 2;
        }
        size.scale(box, Qt::KeepAspectRatio);
    }
    if (size.isEmpty()) {
        std::fprintf(stderr, "trakola-svg-to-png : %s n'a pas de taille\n", argv[1]);
        return 1;
    }
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // Written in the cheapest form to read back that keeps every pixel: a picture of at most 256
    // colours with a palette, an opaque one without its alpha channel.
    image = image.convertToFormat(QImage::Format_ARGB32);
    QList<QRgb> colours;
    bool opaque = true;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            opaque = opaque && qAlpha(line[x]) == 255;
            if (colours.size() <= 256 && !colours.contains(line[x]))
                colours.append(line[x]);
        }
    }
    if (colours.size() <= 256)
        image =
            image.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither | Qt::AvoidDither);
    else if (opaque)
        image = image.convertToFormat(QImage::Format_RGB32);
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "trakola-svg-to-png : impossible d'écrire %s\n", argv[2]);
        return 1;
    }
    return 0;
}
