#include "ProgramStyle.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyleOption>
#include <qdrawutil.h>

namespace
{

const QString kImages = QStringLiteral(":/qt-project.org/styles/commonstyle/images/");

// Qt's picture at path, read as PNG (no format detection); null when it cannot be read.
QImage pngImage(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The icon made of Qt's pictures prefix + size + ".png", each read as PNG (no format detection).
QIcon pngIcon(const QString &prefix, std::initializer_list<int> sizes)
{
    QIcon icon;
    for (const int size : sizes) {
        const QImage image = pngImage(prefix + QString::number(size) + QStringLiteral(".png"));
        if (image.isNull())
            return {};
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace

ProgramStyle::ProgramStyle(QStyle *base) : QProxyStyle(base)
{
}

void ProgramStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (element != PE_FrameGroupBox ||
        baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    QPixmap frame;
    const QString key = QStringLiteral("trakola-fusion-groupbox");
    if (!QPixmapCache::find(key, &frame)) {
        const QImage image = pngImage(kImages + QStringLiteral("fusion_groupbox.png"));
        if (image.isNull()) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        frame = QPixmap::fromImage(image);
        QPixmapCache::insert(key, frame);
    }
    // Fusion's frame: below the title line (a check box's height at least) unless the box has
    // neither title nor check box, 3 pixels lower, the picture's corners 6 pixels wide.
    constexpr int TopMargin = 3;
    int top = TopMargin;
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    if (!box || box->isCheckable() || !box->title().isEmpty())
        top += qMax(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option->fontMetrics.height());
    qDrawBorderPixmap(painter, option->rect.adjusted(0, top, 0, 0), QMargins(6, 6, 6, 6), frame);
}

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                 const QWidget *widget) const
{
    const bool rtl =
        option ? option->direction == Qt::RightToLeft : QGuiApplication::layoutDirection() == Qt::RightToLeft;
    QIcon icon;
    if (standardIcon == SP_ToolBarHorizontalExtensionButton)
        icon =
            pngIcon(kImages + (rtl ? QStringLiteral("toolbar-ext-h-rtl-") : QStringLiteral("toolbar-ext-h-")),
                    {8, 16, 32});
    else if (standardIcon == SP_ToolBarVerticalExtensionButton)
        icon = pngIcon(kImages + QStringLiteral("toolbar-ext-v-"), {5, 10, 20});
    // Another Qt may hold other pictures: its own style then answers.
    return icon.isNull() ? QProxyStyle::standardIcon(standardIcon, option, widget) : icon;
}
