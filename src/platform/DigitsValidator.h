#pragma once
// A number box's input rule: what the user puts in (typing, paste, drop, an input method) keeps only
// its digits 0-9, as many as fit in maxDigits characters, so the box never holds what typing could
// not put there. Text set by the program (a year read from a tag) is left as it is, and the user's
// later changes to it follow the same rule. One validator serves one box.

#include <QString>
#include <QValidator>

class QLineEdit;

class DigitsValidator : public QValidator
{
    Q_OBJECT

public:
    // Sets a new validator on edit (which owns it). The validator applies the length limit itself,
    // after dropping the other characters, so the box's own cut is lifted: "1 999" pasted after "1"
    // gives "1199", not "11 9" cut to "119".
    static DigitsValidator *install(QLineEdit *edit, int maxDigits);

    // The characters 0-9 of text (digits of other scripts are not taken).
    static QString digitsOnly(const QString &text);

    State validate(QString &input, int &pos) const override;

private:
    DigitsValidator(QLineEdit *edit, int maxDigits);

    QLineEdit *m_edit;
    int m_maxDigits;
    QString m_shown; // the box's text before the change being validated
};
