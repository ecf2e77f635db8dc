#pragma once
// An editable combo box whose text is exactly what the user types: no completion from its list
// (neither inline nor on Enter, whatever the letter case), Enter left to the dialog's default
// button, and an opened list that highlights the entry equal to the text, or none. Choosing an
// entry in the list, or with the arrow keys, still puts that entry's text in the box; Enter on the
// opened list without a choice closes it and keeps the text.

#include <QObject>

class QComboBox;
class QKeyEvent;

class FreeTextCombo : public QObject
{
    Q_OBJECT
public:
    // Sets up an editable box; the object lives as the box's child.
    static void install(QComboBox *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FreeTextCombo(QComboBox *box);
    void highlightEqualEntry();
    // Enter or Return on the opened list while no entry is chosen: the list closes, the text stays.
    bool enterWithoutChoice(const QKeyEvent &key) const;

    QComboBox *m_box;
};
