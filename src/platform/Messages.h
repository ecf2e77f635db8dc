#pragma once
// The one seam through which the program shows message boxes. The program calls Messages::show with
// the exact text, icon, buttons and title; tests install a handler that records the box and answers.

#include <QString>

#include <functional>

class QWidget;

namespace Messages
{

enum class Icon { None, Information, Critical, Question, Warning };
enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

struct Box {
    QString text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    QString title;
};

using Handler = std::function<Answer(const Box &)>;

// Shows a modal message box (or hands it to the installed handler). A box without a stated title
// shows the program's title "Trakola".
Answer show(QWidget *parent, const QString &text, Icon icon = Icon::None, Buttons buttons = Buttons::Ok,
            const QString &title = QStringLiteral("Trakola"));

// Replaces the real message boxes (tests). An empty handler restores them.
void setHandler(Handler handler);

} // namespace Messages
