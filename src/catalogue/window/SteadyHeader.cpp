/*
 * The first size request measures the header and later ones return the cached value, until a font
 * or style change clears both it and the size last laid out for.
 */
#include "SteadyHeader.h"

#include "RecordSetModel.h"

#include <QEvent>
#include <QStyleOptionHeader>

SteadyHeader::SteadyHeader(Qt::Orientation orientation, QWidget *parent) : QHeaderView(orientation, parent)
{
}

QSize SteadyHeader::sizeHint() const
{
    if (!m_sizeHint.isValid())
        m_sizeHint = measure();
    return m_sizeHint;
}

QSize SteadyHeader::measure() const
{
    if (orientation() == Qt::Horizontal)
        return QHeaderView::sizeHint(); // every section, once
    // The height is one section; the width grows to the wider marker, and a minimum width of 18
    // still gives 18 when both are narrower.
    QSize size(0, defaultSectionSize());
    for (QChar marker : {RecordSetModel::CurrentMarker, RecordSetModel::EditingMarker}) {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.text = QString(marker);
        const QSize text = fontMetrics().size(0, option.text);
        size = size.expandedTo(style()->sizeFromContents(QStyle::CT_HeaderSection, &option, text, this));
    }
    return size.expandedTo(minimumSize());
}

void SteadyHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Both are cleared before the base class sees the event, so a layout it starts measures
        // afresh.
        m_sizeHint = QSize();
        m_laidOutSize = QSize();
    }
    QHeaderView::changeEvent(event);
}

void SteadyHeader::updateGeometries()
{
    // Other headers store an invalid size, so their calls always go through.
    const bool steady = orientation() == Qt::Vertical && !stretchLastSection();
    if (steady && m_laidOutSize.isValid() && m_laidOutSize == size())
        return;
    m_laidOutSize = steady ? size() : QSize();
    QHeaderView::updateGeometries();
}
