/*
 * Puts a question or notice to the user and turns the outcome into an Answer, going to the
 * installed handler instead of a real box when there is one.
 */
#include "Messages.h"

#include <QMessageBox>
#include <QPushButton>

namespace Messages
{
namespace
{
Handler &installedHandler()
{
    // Built at first use, so it exists even if another file's static initialisation calls
    // setHandler().
    static Handler handler;
    return handler;
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

Answer show(QWidget *parent, const QString &text, Icon icon, Buttons buttons, const QString &title)
{
    const Box box{text, icon, buttons, title};
    if (installedHandler())
        return installedHandler()(box);

    QMessageBox mb(toQt(icon), title, text, QMessageBox::NoButton, parent);
    if (buttons == Buttons::Ok) {
        mb.addButton(QMessageBox::Ok);
        mb.exec();
        return Answer::Ok;
    }
    QPushButton *yes = mb.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    mb.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    mb.setDefaultButton(yes);
    mb.exec();
    // Whatever ends the box other than a click on yes, such as Escape, counts as No.
    return mb.clickedButton() == yes ? Answer::Yes : Answer::No;
}

void setHandler(Handler handler)
{
    installedHandler() = std::move(handler);
}

} // namespace Messages
