#pragma once
// What the trakola-cli commands share: checking the folder to list, opening the catalogue, refusing
// a field name. Each prints its French message on standard error.

#include <QString>
#include <QStringList>

class CatalogueStore;

namespace CliSupport {

// DIR as a clean absolute path; null, after "Dossier introuvable : DIR", when DIR is not a folder.
QString existingFolder(const QString &dir);

// Opens the catalogue file; false after the store's message (missing file, not a catalogue...).
bool openCatalogue(CatalogueStore &store, const QString &path);

// "« FIELD » n'est pas un <what>. Champs possibles : a, b, c."
void refuseField(const QString &field, const QString &what, const QStringList &possible);

} // namespace CliSupport
