#pragma once
// What the trakola-cli commands over the catalogue share: opening the catalogue and its rows,
// refusing a field name that is not one of the catalogue. Each prints its French message on
// standard error. Kept apart from CliSupport.h: trakola-cli itself, which runs the commands on
// files alone, links no catalogue (and no SQLite).

#include "CatalogueStore.h"

#include <QString>

class RecordStream;
class StoreRecordStream;

namespace CliSupport
{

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

// Whether field names a catalogue field (the value of --sort); false after refuseField's message.
bool isCatalogueField(const QString &field);
// The line of a command's help that lists the fields --sort takes (the bash completion reads it).
QString sortFieldsHelp();

} // namespace CliSupport
