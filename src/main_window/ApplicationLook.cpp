/*
 * Sets the application-wide style and font; if Fusion cannot be created, the current style stays
 * and the font is still set.
 */
#include "ApplicationLook.h"

#include "ProgramStyle.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace ApplicationLook
{

void apply(QApplication &app)
{
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(new ProgramStyle(fusion));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(FontPixelSize);
    app.setFont(font);
}

} // namespace ApplicationLook
