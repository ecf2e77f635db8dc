#include "Messages.h"

#include <QMessageBox>

namespace Messages {
namespace {
Handler &installedHandler()
{
    static Handler handler;
    return handler;
}

QMessageBox::Icon toQt(Icon icon)
{
    switch (icon) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

Answer show(QWidget *parent, const QString &text, Icon icon, Buttons buttons, const QString &title)
{
    const Box box{text, icon, buttons, title};
    if (installedHandler())
        return installedHandler()(box);

    QMessageBox mb(toQt(icon), title, text,
                   buttons == Buttons::YesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                   parent);
    if (buttons == Buttons::YesNo) {
        mb.setButtonText(QMessageBox::Yes, QStringLiteral("&Oui"));
        mb.setButtonText(QMessageBox::No, QStringLiteral("&Non"));
    }
    const int r = mb.exec();
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return r == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void setHandler(Handler handler)
{
    installedHandler() = std::move(handler);
}

} // namespace Messages
