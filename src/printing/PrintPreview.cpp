#include "PrintPreview.h"

#include "DataR1.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>

#include <memory>

namespace PrintPreview {

QPrintPreviewDialog *create(const DataR1 &report, QWidget *parent)
{
    // The printer belongs to the window: the page set-up chosen there lasts as long as it.
    auto *printer = new QPrinter(QPrinter::HighResolution);
    auto *dialog = new QPrintPreviewDialog(printer, parent);
    QObject::connect(dialog, &QObject::destroyed, [printer] { delete printer; });
    dialog->setWindowTitle(QStringLiteral("Trakola - Impression..."));
    dialog->setWindowIcon(QIcon(QStringLiteral(":/printing/trakola.svg")));
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [&report](QPrinter *target) {
        // Any paper: the margins are the report's own.
        DataR1::setMargins(*target);
        report.print(*target);
    });
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect free = screen->availableGeometry();
        dialog->resize(free.width() * 4 / 5, free.height() * 9 / 10);
    }
    return dialog;
}

void exec(const DataR1 &report, QWidget *parent)
{
    std::unique_ptr<QPrintPreviewDialog> dialog(create(report, parent));
    dialog->exec();
}

} // namespace PrintPreview
