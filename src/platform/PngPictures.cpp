#include "PngPictures.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

#include <vector>

namespace PngPictures
{

QPixmap pixmap(const QString &path)
{
    // A picture shown in several places (the three panels' backgrounds) is read once.
    QPixmap p;
    if (QPixmapCache::find(path, &p))
        return p;
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false); // PNG it is: no plug-in is asked
    p = QPixmap::fromImage(reader.read());
    if (!p.isNull())
        QPixmapCache::insert(path, p);
    return p;
}

namespace
{

// The size of the PNG file at path, read from its header only (an empty size when unreadable).
QSize sizeOf(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.size();
}

// An icon of PNG files, each read the first time a pixmap of it is asked for: an icon with many
// sizes (the window icon) costs nothing until the desktop asks for one.
class PngIconEngine : public QIconEngine
{
public:
    struct File {
        QString path;
        QSize pixels;         // the file's size
        qreal pixelsPerPoint; // 2 for an "@2x" file
    };

    void add(const QString &path, qreal pixelsPerPoint)
    {
        const QSize pixels = sizeOf(path);
        if (!pixels.isEmpty())
            m_files.push_back({path, pixels, pixelsPerPoint});
    }
    bool isEmpty() const { return m_files.empty(); }

    QIconEngine *clone() const override { return new PngIconEngine(*this); }
    QString key() const override { return QStringLiteral("PngIconEngine"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const File &f : m_files)
            sizes.append(f.pixels);
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const File *best = bestFor(size, 1.0);
        return best ? fitted(best->pixels, size) : QSize();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // As Qt's icon of pixmaps gives it: the file of the size asked, else the nearest larger one
    // scaled down to fit; a mode other than Normal is made from it by the style.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const File *best = bestFor(size, scale);
        if (!best)
            return QPixmap();
        QPixmap p = PngPictures::pixmap(best->path);
        if (p.size() != fitted(p.size(), size))
            p = p.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode != QIcon::Normal) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, p, &option);
            if (!generated.isNull())
                p = generated;
        }
        return p;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap p = scaledPixmap(rect.size() * scale, mode, state, scale);
        p.setDevicePixelRatio(scale);
        painter->drawPixmap(rect, p);
    }

private:
    // The size pixels fits in box with its proportions (pixels itself when it fits).
    static QSize fitted(const QSize &pixels, const QSize &box)
    {
        if (pixels.width() <= box.width() && pixels.height() <= box.height())
            return pixels;
        return pixels.scaled(box, Qt::KeepAspectRatio);
    }

    // The file for a pixmap of size at scale pixels per point: files made for that scale first,
    // then the smallest that covers size, else the largest.
    const File *bestFor(const QSize &size, qreal scale) const
    {
        const File *best = nullptr;
        auto covers = [&size](const File &f) {
            return f.pixels.width() >= size.width() && f.pixels.height() >= size.height();
        };
        for (const File &f : m_files) {
            if (!best) {
                best = &f;
                continue;
            }
            const bool fScale = qFuzzyCompare(f.pixelsPerPoint, scale);
            if (fScale != qFuzzyCompare(best->pixelsPerPoint, scale)) {
                if (fScale)
                    best = &f;
                continue;
            }
            if (covers(f) != covers(*best)) {
                if (covers(f))
                    best = &f;
            } else if (covers(f) ? f.pixels.width() < best->pixels.width()
                                 : f.pixels.width() > best->pixels.width()) {
                best = &f;
            }
        }
        return best;
    }

    std::vector<File> m_files;
};

} // namespace

QIcon icon(const QString &path)
{
    auto *engine = new PngIconEngine;
    engine->add(path, 1.0);
    QString twice = path;
    if (twice.endsWith(QLatin1String(".png"))) {
        twice.insert(twice.size() - 4, QLatin1String("@2x"));
        if (QFile::exists(twice))
            engine->add(twice, 2.0); // as QIcon takes an "@2x" file
    }
    return QIcon(engine);
}

QIcon icon(const QStringList &paths)
{
    auto *engine = new PngIconEngine;
    for (const QString &p : paths)
        engine->add(p, 1.0);
    return QIcon(engine);
}

} // namespace PngPictures
