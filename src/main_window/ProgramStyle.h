#pragma once
// The program's style: Fusion, with the pictures of its own that Fusion reads from Qt's resources
// with format detection (which loads every image plug-in, Qt Svg and libjpeg among them, at the
// window's first menu bar and first group box) read here as the PNG files they are: the menu bar's
// and tool bars' extension arrows, and the group box's frame, drawn from that picture as Fusion
// draws it. Everything is drawn the same, pixel for pixel.

#include <QProxyStyle>

class QStyle;

class ProgramStyle : public QProxyStyle
{
public:
    // Over Fusion (base, taken over), or over Qt's default style when base is null.
    explicit ProgramStyle(QStyle *base);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
};
