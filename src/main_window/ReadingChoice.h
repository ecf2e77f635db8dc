#pragma once
// Which reading the windows make of a file, as the user chose it in "Outils" > "Lecture complète
// des fichiers": the first 4096 bytes and the last 128 (the default, off), or the complete reading
// of the whole file (on). The choice is kept in Lecture.opt in the program folder (beside
// RecPath.opt and Trakola.opt, whose formats stay as they are): one line, "1" for the complete
// reading; a missing or unreadable file, or any other content, is the default reading.

#include <QString>

namespace ReadingChoice
{

inline const QString FileName = QStringLiteral("Lecture.opt");

// The choice kept in the file at path.
bool load(const QString &path);

// Keeps the choice in the file at path; false (reason in French) when it could not be written.
bool save(const QString &path, bool complete, QString *reason = nullptr);

// The window's title for a reading: the default one keeps the window's own title.
QString windowTitle(const QString &ownTitle, bool complete);

} // namespace ReadingChoice
