#include "Desktop.h"

#include <QDesktopServices>

namespace Desktop {
namespace {
Handler &installedHandler()
{
    static Handler handler;
    return handler;
}
} // namespace

bool openUrl(const QUrl &url)
{
    if (installedHandler())
        return installedHandler()(url);
    return QDesktopServices::openUrl(url);
}

bool openFolder(const QString &folder)
{
    return openUrl(QUrl::fromLocalFile(folder));
}

void setHandler(Handler handler)
{
    installedHandler() = std::move(handler);
}

} // namespace Desktop
