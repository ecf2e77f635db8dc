#pragma once
// The year box's filter: a typed character reaches the box only when it is backspace or a digit
// 0-9, and whatever is pasted or dropped keeps only its digits, so the box never holds what typing
// could not put there. The box's own length limit (4) still applies. Text set by the program (a
// tag read from a file) is left as it is.

#include <QObject>
#include <QString>

class QLineEdit;

class YearFilter : public QObject {
    Q_OBJECT

public:
    // Filters edit from now on; the filter belongs to the box.
    static YearFilter *install(QLineEdit *edit);

    static bool isAllowedCharacter(QChar c); // backspace or 0-9
    static QString digitsOnly(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit YearFilter(QLineEdit *edit);
    void pasteDigits();
    void showContextMenu(const QPoint &globalPos);
    void textChangedTo(const QString &text);
    void textEditedTo(const QString &text);

    QLineEdit *m_edit;
    QString m_current;  // the box's text as last seen
    QString m_previous; // the text before that
};
