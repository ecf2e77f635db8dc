#pragma once
// The hover help of a window: moving the mouse over a control writes that control's fixed sentence
// into a label (lblInfo). The text stays until another control writes its own; controls without a
// sentence leave it unchanged. The control under the mouse is the innermost named widget (Qt's own
// unnamed inner widgets, such as a list's viewport or scroll bars, count as their control).

#include <QFont>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QLabel;
class QWidget;

class HoverHelp : public QObject
{
    Q_OBJECT
public:
    // Watches root and every widget inside it (mouse tracking is turned on for them).
    HoverHelp(QWidget *root, QLabel *target, QObject *parent = nullptr);

    void setText(QWidget *control, const QString &text);
    // A sentence computed when the mouse arrives (for texts that depend on the current state).
    void setText(QWidget *control, const std::function<QString()> &text);

    // What hovering the given (innermost) widget writes; false when it writes nothing.
    bool textFor(QWidget *under, QString *text) const;
    // Applies the hover of the widget under the mouse.
    void hover(QWidget *under);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QWidget *w);
    void fitTarget();

    QWidget *m_root;
    QLabel *m_target;
    QFont m_font; // the target's own font
    QHash<const QWidget *, std::function<QString()>> m_texts;
};
