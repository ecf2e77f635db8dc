/*
 * Draws one line of text over a row of unlit 8s and scrolls it by turning the string instead of
 * moving pixels. The step timer advances m_offset, shownText() turns text and gap by that offset,
 * and paintEvent() draws the result. A new text or a change of scrolling starts again at offset 0.
 */
#include "LcdDisplay.h"

#include <QFontDatabase>
#include <QPainter>

namespace
{
const QString ScrollGap = QStringLiteral("     "); // blank run between the end and the start again
const QColor Panel(10, 22, 14);
const QColor Lit(120, 255, 140);
const QColor Dim(40, 110, 55);
const QColor Unlit(22, 44, 28);
} // namespace

LcdDisplay::LcdDisplay(QWidget *parent) : QWidget(parent)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(true);
    font.setPixelSize(15);
    setFont(font);
    // Qt then no longer erases the background, so paintEvent() must cover the whole widget, as its
    // first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_stepTimer.setInterval(450);
    connect(&m_stepTimer, &QTimer::timeout, this, &LcdDisplay::step);
}

void LcdDisplay::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_offset = 0;
    update();
}

void LcdDisplay::setScrolling(bool on)
{
    if (on == m_scrolling)
        return;
    m_scrolling = on;
    m_offset = 0;
    if (on)
        m_stepTimer.start();
    else
        m_stepTimer.stop();
    update();
}

void LcdDisplay::setScrollInterval(int ms)
{
    m_stepTimer.setInterval(ms);
}

void LcdDisplay::setHalted(bool on)
{
    if (on == m_halted)
        return;
    m_halted = on;
    update();
}

QString LcdDisplay::shownText() const
{
    if (!m_scrolling || m_text.isEmpty())
        return m_text;
    // "abc" at offset 2 is shown as "c", the five blanks of the gap, then "ab".
    const QString loop = m_text + ScrollGap;
    const int start = m_offset % loop.size();
    return loop.mid(start) + loop.left(start);
}

QSize LcdDisplay::sizeHint() const
{
    return QSize(fontMetrics().horizontalAdvance(QLatin1Char('8')) * 24 + 12, fontMetrics().height() + 10);
}

void LcdDisplay::step()
{
    if (m_text.isEmpty())
        return;
    // The gap counts in the wrap: a text of 3 characters runs through offsets 0 to 7.
    m_offset = (m_offset + 1) % int(m_text.size() + ScrollGap.size());
    update();
}

void LcdDisplay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Panel);
    // The 16 pixels left free on the right keep the text off the halted square.
    const QRect area = rect().adjusted(6, 0, -16, 0);
    painter.setFont(font());
    // The unlit segments behind the text, as on a real display.
    const int cell = fontMetrics().horizontalAdvance(QLatin1Char('8'));
    painter.setPen(Unlit);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                     QString(cell > 0 ? area.width() / cell : 0, QLatin1Char('8')));
    painter.setPen(m_halted ? Dim : Lit);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shownText());
    // The halted indicator.
    const QRect mark(width() - 12, height() / 2 - 3, 6, 6);
    painter.fillRect(mark, m_halted ? Lit : Unlit);
}
