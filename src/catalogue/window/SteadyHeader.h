#pragma once
// The grid's headers, measured once (again only when the font or the style changes). A plain
// header measures up to 200 of its sections each time a row is added or the current row moves,
// which made adding to a long catalogue crawl; the grid's headers never change size:
//   - the column header: its 20 field names, always the same;
//   - the row-selector margin (the vertical header): wide enough for the current-row and
//     editing markers, the only texts it ever shows. Its sections never resize by themselves, so
//     it lays out its inner parts again only when its own size, font or style changes, not each
//     time a row is added (a plain header did, through the marker redrawn on the new row).

#include <QHeaderView>

class SteadyHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit SteadyHeader(Qt::Orientation orientation, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void updateGeometries() override;

private:
    QSize measure() const;

    mutable QSize m_sizeHint; // invalid until measured
    QSize m_laidOutSize;      // the size the inner parts were last laid out for, invalid: none
};
