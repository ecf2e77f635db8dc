#pragma once
// An editable combo box whose text is exactly what the user types: no completion from its list
// (neither inline nor on Enter, whatever the letter case), Enter left to the dialog's default
// button, and an opened list that highlights the entry equal to the text, or none. Choosing an
// entry in the list, or with the arrow keys, still puts that entry's text in the box.

#include <QObject>

class QComboBox;

class FreeTextCombo : public QObject {
    Q_OBJECT
public:
    // Sets up an editable box; the object lives as the box's child.
    static void install(QComboBox *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FreeTextCombo(QComboBox *box);
    void highlightEqualEntry();

    QComboBox *m_box;
};
