// trakola-cli list: every catalogue record in the record set's order (the store's own order, or
// sorted by one field exactly as the catalogue window sorts), one tab-separated line per record
// (the 20 fields in table order) or one JSON array.
#include "Commands.h"

#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CliSupport.h"
#include "RecordOutput.h"
#include "RecordSet.h"

#include <QTextStream>

#include <cstdio>

namespace {

int usage()
{
    QTextStream(stderr) << "Utilisation : trakola-cli list [--catalogue FICHIER] [--sort CHAMP] [--json]\n"
                           "  Une ligne par enregistrement, champs séparés par des tabulations dans l'ordre :\n  "
                        << CatalogueFields::names().join(QLatin1Char(' ')) << "\n";
    return 2;
}

} // namespace

int cmdList(const QStringList &args)
{
    QString catalogue = CatalogueStore::defaultPath();
    QString sortField;
    bool json = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--catalogue") || a == QLatin1String("--sort")) {
            if (!CliSupport::takeValue(args, i, a == QLatin1String("--catalogue") ? catalogue : sortField))
                return usage();
        } else if (a == QLatin1String("--json")) {
            json = true;
        } else {
            QTextStream(stderr) << "Argument inconnu : " << a << "\n";
            return usage();
        }
    }
    if (!sortField.isNull() && CatalogueFields::position(sortField) < 0) {
        CliSupport::refuseField(sortField, QStringLiteral("champ du catalogue"), CatalogueFields::names());
        return 2;
    }

    CatalogueStore store;
    if (!CliSupport::openCatalogue(store, catalogue))
        return 1;
    RecordSet records;
    if (!records.open(&store) || (!sortField.isNull() && !records.Sort(sortField))) {
        QTextStream(stderr) << records.lastError() << "\n";
        return 1;
    }

    RecordOutput out(json);
    for (int row = 0; row < records.storedCount(); ++row)
        out.append(records.recordAt(row));
    return out.finish() ? 0 : 1;
}
