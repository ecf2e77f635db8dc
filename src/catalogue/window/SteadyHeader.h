#pragma once
// The grid's headers, measured once (again only when the font or the style changes). A plain
// header measures up to 200 of its sections each time a row is added or the current row moves,
// which made adding to a long catalogue crawl; the grid's headers never change size:
//   - the column header: its 20 field names, always the same;
//   - the row-selector margin (the vertical header): wide enough for the current-row and
//     editing markers, the only texts it ever shows.

#include <QHeaderView>

class SteadyHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit SteadyHeader(Qt::Orientation orientation, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    QSize measure() const;

    mutable QSize m_sizeHint; // invalid until measured
};
