#pragma once
// An LCD-style display: light segments on a dark panel. Its text can scroll (it runs across the
// display from right to left, one character per step, at the step interval) and a halted indicator
// shows that playback is paused or stopped (the segments dim and a square lights in the corner).
// The display repaints only when what it shows changes.

#include <QString>
#include <QTimer>
#include <QWidget>

class LcdDisplay : public QWidget
{
    Q_OBJECT
public:
    explicit LcdDisplay(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);

    bool scrolling() const { return m_scrolling; }
    // Turning scrolling on starts the text from its beginning; turning it off shows it unmoved.
    void setScrolling(bool on);
    int scrollInterval() const { return m_stepTimer.interval(); } // ms per step
    void setScrollInterval(int ms);

    bool halted() const { return m_halted; }
    void setHalted(bool on);

    // The characters shown from the left edge (the text turned by the scrolling steps so far).
    QString shownText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void step();

    QString m_text;
    bool m_scrolling = false;
    bool m_halted = false;
    int m_offset = 0; // characters scrolled out on the left
    QTimer m_stepTimer;
};
