#pragma once
// The program's pictures, PNG files of the resources rendered from their SVG sources at build time
// (tools/svg_to_png). They are read as PNG, named so: reading a picture of unnamed format makes
// Qt load and ask every image format plug-in first (Qt Svg among them), a good part of the
// program's start-up.

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

namespace PngPictures
{

// The picture at path (a null pixmap when it cannot be read).
QPixmap pixmap(const QString &path);

// The icon at path ("x.png"), with "x@2x.png" beside it when there is one (for a screen of two
// pixels per point). Its files are read when a pixmap of them is first asked for.
QIcon icon(const QString &path);
// The icon of the files at paths, one per size (a window icon).
QIcon icon(const QStringList &paths);

} // namespace PngPictures
