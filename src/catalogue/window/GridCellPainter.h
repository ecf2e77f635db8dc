#pragma once
// The cell painter of the catalogue grid. Qt's item painter measures a cell's text for each of the
// cell's parts (check box, icon, text), lays it out to decide whether to elide it and lays it out
// again to draw it, even when it fits: most of the cost of repainting a grid of text. This painter
// lays a plain one-line text cell out once and draws it when it fits, and elides only when it must
// (then lays out the elided text to draw it), at the very place and in the colours the style
// would (the Fusion style's way, the program's style). Anything else (several lines, the focused
// cell, an icon or a check box, an edited cell, another style) goes to Qt's own painter. So the
// grid looks the same pixel for pixel, only painted sooner.
//
// The lines laid out are kept for the next paintings (a row deleted or added moves the other rows'
// texts, which then need no new layout), for one font, up to a few pages of cells.

#include <QFont>
#include <QHash>
#include <QSize>
#include <QStyledItemDelegate>

#include <memory>

class QTextLayout;

class GridCellPainter : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    ~GridCellPainter() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    // What a line is laid out from.
    struct LineKey {
        QString text;
        int width;
        int alignment;
        int direction;
        int elideMode;
        bool operator==(const LineKey &other) const
        {
            return width == other.width && alignment == other.alignment && direction == other.direction &&
                   elideMode == other.elideMode && text == other.text;
        }
        friend size_t qHash(const LineKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.width, key.alignment, key.direction, key.elideMode);
        }
    };
    // A text laid out as one line, elided when it had to be; nothing when it takes several lines.
    struct Line {
        std::shared_ptr<QTextLayout> layout;
        QSize box; // the line's size before eliding, which places it in the cell
    };

    // Draws a plain text cell; false (nothing drawn) when Qt's painter must do it.
    bool paintPlain(QPainter *painter, const QStyleOptionViewItem &option) const;
    const Line &lineFor(const QStyleOptionViewItem &option, int width) const;

    mutable QFont m_font; // the font of the lines kept
    mutable QHash<LineKey, Line> m_lines;
};
