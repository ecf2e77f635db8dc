// trakola-cli list: every catalogue record in the record set's order (the store's own order, or
// sorted by one field exactly as the catalogue window sorts), one tab-separated line per record
// (the 20 fields in table order) or one JSON array. The rows are read from the file as they are
// written out: a catalogue of any size takes little memory.
#include "Commands.h"

#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CatalogueSupport.h"
#include "CommandLine.h"
#include "RecordOutput.h"
#include "StoreRecordStream.h"

namespace
{

QString usage()
{
    return QStringLiteral(
               "Utilisation : trakola-cli list [--catalogue FICHIER] [--sort CHAMP] [--json]\n"
               "  Une ligne par enregistrement, champs séparés par des tabulations dans l'ordre :\n  ") +
           CatalogueFields::names().join(QLatin1Char(' ')) + QLatin1Char('\n') + CliSupport::sortFieldsHelp();
}

} // namespace

int cmdList(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    line.addValueOption(QStringLiteral("catalogue"));
    line.addValueOption(QStringLiteral("sort"));
    line.addFlag(QStringLiteral("json"));
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    if (!line.positional().isEmpty())
        return line.usageError(QStringLiteral("Argument inconnu : ") + line.positional().first());
    const QString catalogue = line.value(QStringLiteral("catalogue"), CatalogueStore::defaultPath());
    const bool sorted = line.isSet(QStringLiteral("sort"));
    const QString sortField = line.value(QStringLiteral("sort"));
    if (sorted && !CliSupport::isCatalogueField(sortField))
        return 2;

    CatalogueStore store;
    if (!CliSupport::openCatalogue(store, catalogue, CatalogueStore::Access::ReadOnly))
        return 1;
    StoreRecordStream rows(store);
    if (!CliSupport::openRows(rows, sorted ? sortField : QString()))
        return 1;
    RecordOutput output(out, line.isSet(QStringLiteral("json")));
    return output.appendAll(rows) ? 0 : 1;
}
