/*
 * Each paint records the look just drawn, and a later range change compares the current look with
 * that record to decide whether the base class needs to hear of it.
 */
#include "SteadyScrollBar.h"

#include <QStyleOptionSlider>

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

SteadyScrollBar::Look SteadyScrollBar::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    Look look;
    int i = 0;
    for (QStyle::SubControl part :
         {QStyle::SC_ScrollBarAddLine, QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddPage,
          QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarSlider, QStyle::SC_ScrollBarGroove})
        look.parts[size_t(i++)] = style()->subControlRect(QStyle::CC_ScrollBar, &option, part, this);
    look.state = option.state;
    look.emptyRange = option.minimum == option.maximum;
    // The ends are compared apart from the rectangles: at value 100, a range growing from 0-100 to
    // 0-101 clears atMaximum and repaints even if no part moved.
    look.atMinimum = option.sliderPosition == option.minimum || option.sliderValue == option.minimum;
    look.atMaximum = option.sliderPosition == option.maximum || option.sliderValue == option.maximum;
    look.palette = option.palette.cacheKey();
    look.rect = option.rect;
    return look;
}

void SteadyScrollBar::sliderChange(SliderChange change)
{
    // A new range that leaves every part in place needs no painting; any other change does.
    if (change == SliderRangeChange && m_hasPainted && look() == m_painted)
        return;
    QScrollBar::sliderChange(change);
}

void SteadyScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    m_painted = look();
    // Until this is set, m_painted holds only defaults, so range changes go to the base class.
    m_hasPainted = true;
}
