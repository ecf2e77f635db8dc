#include "Desktop.h"

#include "PathCodec.h"

#include <QDesktopServices>

namespace Desktop
{
namespace
{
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
    return openUrl(localFileUrl(folder));
}

QUrl localFileUrl(const QString &path)
{
    // Built from the name's own bytes, escaped: QUrl::fromLocalFile would take a name that is not
    // UTF-8 for text and send the desktop somewhere else.
    return QUrl::fromEncoded("file://" + PathCodec::encode(path).toPercentEncoding("/"), QUrl::StrictMode);
}

void setHandler(Handler handler)
{
    installedHandler() = std::move(handler);
}

} // namespace Desktop
