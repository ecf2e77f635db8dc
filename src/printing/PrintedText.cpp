#include "PrintedText.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>

namespace PrintedText
{

namespace
{

bool isControl(QChar c)
{
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

// The first `count` characters of text (a surrogate pair is not split), controls as spaces.
QString printable(const QString &text, qsizetype count)
{
    if (count < text.size() && count > 0 && text.at(count - 1).isHighSurrogate())
        ++count;
    QString out = text.left(count);
    for (QChar &c : out)
        if (isControl(c))
            c = QLatin1Char(' ');
    return out;
}

} // namespace

QString inBox(const QString &text, const QFontMetricsF &metrics, double width)
{
    // Start with twice the characters of average width that fill the box; double until the piece is
    // wider than the box or holds the whole text.
    const double average = std::max(1.0, metrics.averageCharWidth());
    qsizetype count =
        qsizetype(std::min<double>(double(text.size()), 2 * std::max(width, 0.0) / average + 16));
    for (;;) {
        QString piece = printable(text, count);
        if (piece.size() >= text.size() || metrics.horizontalAdvance(piece) > width)
            return piece;
        count *= 2;
    }
}

int fittingPixelSize(const QString &text, const QFont &font, double width, int smallest)
{
    const int own = font.pixelSize();
    QFont sized = font;
    const auto advance = [&](int size) {
        sized.setPixelSize(size);
        return QFontMetricsF(sized).horizontalAdvance(text);
    };
    const double full = advance(own);
    if (full <= width || own <= smallest)
        return own;
    // Widths grow about in proportion to the size: start there, then step down to a fit.
    int size = std::clamp(int(own * width / full), smallest, own - 1);
    while (size > smallest && advance(size) > width)
        --size;
    return size;
}

} // namespace PrintedText
