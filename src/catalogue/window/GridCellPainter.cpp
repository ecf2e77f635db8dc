#include "GridCellPainter.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QTextLayout>
#include <QTextOption>

namespace
{

// Lays text out in layout as one line of the given width: false when it takes several lines.
bool layOutOneLine(QTextLayout &layout, const QString &text, int width)
{
    layout.setText(text);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    const bool oneLine = !layout.createLine().isValid();
    layout.endLayout();
    return oneLine;
}

} // namespace

GridCellPainter::~GridCellPainter() = default;

const GridCellPainter::Line &GridCellPainter::lineFor(const QStyleOptionViewItem &opt, int width) const
{
    constexpr qsizetype KeptLines = 2048; // a few pages of a full-screen grid
    if (!(opt.font == m_font) || opt.font.resolveMask() != m_font.resolveMask()) {
        m_lines.clear();
        m_font = opt.font;
    } else if (m_lines.size() >= KeptLines) {
        m_lines.clear();
    }
    const LineKey key{opt.text, width, int(opt.displayAlignment), int(opt.direction), int(opt.textElideMode)};
    if (const auto found = m_lines.constFind(key); found != m_lines.constEnd())
        return found.value();

    Line line;
    auto layout = std::make_unique<QTextLayout>();
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    layout->setFont(opt.font);
    layout->setTextOption(textOption);
    if (layOutOneLine(*layout, opt.text, width)) {
        line.box = layout->boundingRect().size().toSize();
        bool drawable = true;
        if (layout->lineAt(0).naturalTextWidth() > width) {
            // Elided as the style elides a line too long (U+009C marks variants, which only Qt's
            // own painter picks from).
            drawable =
                !opt.text.contains(QChar(0x9C)) && opt.textElideMode != Qt::ElideNone &&
                layOutOneLine(*layout, QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, width),
                              width);
        }
        if (drawable)
            line.layout = std::move(layout);
    }
    return m_lines.insert(key, line).value();
}

void GridCellPainter::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!paintPlain(painter, opt))
        QStyledItemDelegate::paint(painter, option, index);
}

bool GridCellPainter::paintPlain(QPainter *painter, const QStyleOptionViewItem &opt) const
{
    constexpr QStyleOptionViewItem::ViewItemFeatures Others = QStyleOptionViewItem::HasCheckIndicator |
                                                              QStyleOptionViewItem::HasDecoration |
                                                              QStyleOptionViewItem::WrapText;
    if ((opt.features & Others) || (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)))
        return false;
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // The cell is drawn as Fusion (the program's style, under a proxy that draws the same) draws it;
    // another style may draw its own.
    const QStyle *drawing = style;
    while (const auto *proxy = qobject_cast<const QProxyStyle *>(drawing))
        drawing = proxy->baseStyle();
    if (drawing->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        return false;

    // Without an icon or a check box, the text takes the whole cell, less the style's margins.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    const Line *line = nullptr;
    if (!opt.text.isEmpty()) {
        line = &lineFor(opt, textRect.width());
        if (!line->layout)
            return false; // several lines
    }

    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (!opt.text.isEmpty()) {
        QPalette::ColorGroup group =
            (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(opt.palette.color(
            group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
        // The line's box placed in the cell as the style places it (the vertical alignment counts).
        const QRect placed =
            QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment, line->box, textRect);
        line->layout->draw(painter, QPointF(textRect.x(), placed.top()));
    }
    painter->restore();
    return true;
}
