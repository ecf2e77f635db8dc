/*
 * Asks for a save path or a folder through one shared, replaceable handler: while one is set it
 * answers in place of Qt's dialogs, and its result goes back to the caller unchanged.
 */
#include "FileDialogs.h"

#include <QFileDialog>
#include <QStringList>

namespace FileDialogs
{
namespace
{
Handler &installedHandler()
{
    // Built empty on the first call, so it exists whichever function runs first.
    static Handler handler;
    return handler;
}
} // namespace

QString getSaveFileName(QWidget *parent, const QString &title, const QString &startPath,
                        const QString &filter)
{
    if (installedHandler())
        return installedHandler()({Request::SaveFile, title, startPath, filter});
    return QFileDialog::getSaveFileName(parent, title, startPath, filter);
}

QString getExistingDirectory(QWidget *parent, const QString &title, const QString &startPath)
{
    if (installedHandler())
        return installedHandler()({Request::ExistingDirectory, title, startPath, QString()});
    return QFileDialog::getExistingDirectory(parent, title, startPath, QFileDialog::ShowDirsOnly);
}

// "Text|*.txt|All (*.*)|*.*" becomes "Text (*.txt);;All (*.*)".
QString toQtFilter(const QString &classicFilter)
{
    const QStringList parts = classicFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps by label and pattern pairs: a last part without a partner is dropped, so an empty
    // filter gives an empty result.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString &label = parts[i];
        const QString &pattern = parts[i + 1];
        if (label.isEmpty())
            continue;
        // A label that already shows its pattern is kept as it is.
        filters << (label.contains(QLatin1Char('('))
                        ? label
                        : label + QStringLiteral(" (") + pattern + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}

void setHandler(Handler handler)
{
    // An empty handler brings Qt's dialogs back.
    installedHandler() = std::move(handler);
}

} // namespace FileDialogs
