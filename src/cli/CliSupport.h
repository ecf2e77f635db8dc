#pragma once
// What the trakola-cli commands share: checking the folder to list, opening the catalogue and its
// rows, refusing a field name. Each prints its French message on standard error.

#include "CatalogueStore.h"

#include <QString>
#include <QStringList>

class RecordStream;
class StoreRecordStream;

namespace CliSupport
{

// DIR as a clean absolute path; null, after "Dossier introuvable : DIR", when DIR is not a folder.
QString existingFolder(const QString &dir);

// Opens the catalogue file; false after the store's message (missing file, not a catalogue, a
// damaged file refused for writing...). Commands that only read open it read-only: the file is then
// left exactly as it was.
bool openCatalogue(CatalogueStore &store, const QString &path,
                   CatalogueStore::Access access = CatalogueStore::Access::ReadWrite);

// Opens every row of the store, in the order of sortField (the catalogue window's sort; the
// store's own order when it is empty), read as they are asked for; false after the reason.
bool openRows(StoreRecordStream &rows, const QString &sortField);
// Whether every row of rows could be read; false after the reason.
bool readWhole(const RecordStream &rows);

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
// Whether field names a catalogue field (the value of --sort); false after refuseField's message.
bool isCatalogueField(const QString &field);
// The line of a command's help that lists the fields --sort takes (the bash completion reads it).
QString sortFieldsHelp();

} // namespace CliSupport
