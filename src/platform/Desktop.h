#pragma once
// The seam for handing a place to the desktop: a folder opens in the desktop's file manager (a web
// or mail address in its program). Tests install a handler that records the address instead.

#include <QUrl>

#include <functional>

namespace Desktop
{

using Handler = std::function<bool(const QUrl &)>;

// Asks the desktop to open url (QDesktopServices, or the installed handler); false when refused.
bool openUrl(const QUrl &url);
// Opens a local folder (a name as PathCodec decodes it) in the desktop's file manager.
bool openFolder(const QString &folder);
// The file:// address of a local path, each byte of its name kept (escaped where needed).
QUrl localFileUrl(const QString &path);

// Replaces the desktop (tests). An empty handler restores it.
void setHandler(Handler handler);

} // namespace Desktop
