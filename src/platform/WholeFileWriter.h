#pragma once
// Replaces a file's whole content, never leaving it half written: the bytes go to a temporary file
// beside it, which then takes its name (QSaveFile, no direct-write fallback). On failure the file is
// as it was, and the reason is said in French (Qt's own error texts are English).

#include <QByteArray>
#include <QString>

namespace WholeFileWriter
{

// False when the file could not be replaced; reason (optional) then says why, in French.
bool replace(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

} // namespace WholeFileWriter
