#pragma once
// The grid's vertical scroll bar, which repaints only when it would look different. A plain scroll
// bar repaints itself whenever its range changes, that is each time a row is added to or deleted
// from the grid; over a long catalogue one row more or less seldom moves the slider by a pixel,
// and the scroll bar (a tall gradient in the program's style) cost as much to paint as the grid's
// rows. The look compared is everything the style draws from: the place of each part (arrows,
// slider, pages), whether the slider stands at either end or the range is empty, the state, the
// palette, the size.

#include <QRect>
#include <QScrollBar>
#include <QStyle>

#include <array>

class SteadyScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    struct Look {
        std::array<QRect, 6> parts;
        QStyle::State state;
        bool emptyRange = false, atMinimum = false, atMaximum = false;
        qint64 palette = 0;
        QRect rect;
        bool operator==(const Look &other) const
        {
            return parts == other.parts && state == other.state && emptyRange == other.emptyRange &&
                   atMinimum == other.atMinimum && atMaximum == other.atMaximum && palette == other.palette &&
                   rect == other.rect;
        }
    };
    Look look() const;

    Look m_painted; // as last painted
    bool m_hasPainted = false;
};
