/*
 * Lets an installed handler answer in place of the Qt dialogs; either way the choices come back in
 * the caller's printer, and the result says whether to go on.
 */
#include "PrintDialogs.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace PrintDialogs
{
namespace
{

Handler &installed()
{
    // Empty until setHandler() fills it, and an empty std::function tests false.
    static Handler handler;
    return handler;
}

} // namespace

bool print(QWidget *parent, QPrinter &printer)
{
    if (installed())
        return installed()(Kind::Print, printer);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool pageSetup(QWidget *parent, QPrinter &printer)
{
    if (installed())
        return installed()(Kind::PageSetup, printer);
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void setHandler(Handler handler)
{
    installed() = std::move(handler);
}

} // namespace PrintDialogs
