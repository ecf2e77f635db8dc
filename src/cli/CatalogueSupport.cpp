/*
 * Wraps store and stream calls for the commands: each function returns true on success, or prints
 * the reason on standard error and returns false, leaving the exit code to its caller.
 */
#include "CatalogueSupport.h"

#include "CatalogueFields.h"
#include "CliSupport.h"
#include "RecordStream.h"
#include "StoreRecordStream.h"

#include <QTextStream>

#include <cstdio>

namespace CliSupport
{

bool openCatalogue(CatalogueStore &store, const QString &path, CatalogueStore::Access access)
{
    if (store.open(path, access))
        return true;
    QTextStream(stderr) << store.errorText() << "\n";
    return false;
}

bool openRows(StoreRecordStream &rows, const QString &sortField)
{
    // A non-empty sortField should have passed isCatalogueField() first, since an unknown name
    // gives a negative position.
    if (rows.open(RecordFilter::everyRow(), sortField.isEmpty() ? 0 : CatalogueFields::position(sortField)))
        return true;
    QTextStream(stderr) << rows.errorText() << "\n";
    return false;
}

bool readWhole(const RecordStream &rows)
{
    // To be called once the rows have been read: a failure met midway is known only then.
    if (!rows.failed())
        return true;
    QTextStream(stderr) << rows.errorText() << "\n";
    return false;
}

bool isCatalogueField(const QString &field)
{
    if (CatalogueFields::position(field) >= 0)
        return true;
    refuseField(field, QStringLiteral("champ du catalogue"), CatalogueFields::names());
    return false;
}

QString sortFieldsHelp()
{
    return QStringLiteral("  Champs de --sort : ") + CatalogueFields::names().join(QStringLiteral(", ")) +
           QLatin1Char('\n');
}

} // namespace CliSupport
