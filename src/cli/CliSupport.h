#pragma once
// What the trakola-cli commands share: checking the folder to list, counting, showing names on a
// terminal, refusing a field name (the catalogue's share is CatalogueSupport.h). Each prints its
// French message on standard error.

#include <QString>
#include <QStringList>

namespace CliSupport
{

// DIR as a clean absolute path; null, after "Dossier introuvable : DIR", when DIR is not a folder.
QString existingFolder(const QString &dir);

// "1 fichier" / "2 fichiers": the count and the words that agree with it (French: 0 and 1 take
// the singular).
QString counted(qint64 count, const char *singular, const char *plural);

// A name as it may be shown on a terminal (TerminalText: C0, DEL, C1 and bidirectional controls
// written as text, the backslash doubled), so a name cannot move the cursor, change the terminal's
// state or reorder the line.
QString terminalSafe(const QString &text);

// Says on standard error that a folder was left out of the search, and why in French (a path too
// long for the system, a permission refused...).
void reportSkippedFolder(const QString &folder, int error);

// "« FIELD » n'est pas un <what>. Champs possibles : a, b, c."
void refuseField(const QString &field, const QString &what, const QStringList &possible);

} // namespace CliSupport
