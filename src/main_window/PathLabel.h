#pragma once
// lblNom: a file's full path on one line. A path wider than the label is shortened in its middle
// ("/home/u/Mus…/Album/Titre.mp3"), so the file name at its end always shows; the whole path is the
// label's tooltip. The label's text() stays the whole path: the program reads the current file from
// it. Bytes of a name that are not UTF-8 show as U+FFFD.

#include <QLabel>

class PathLabel : public QLabel
{
    Q_OBJECT
public:
    using QLabel::QLabel;

    // What the label shows for its present text and width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
