// trakola-cli list: every catalogue record in the record set's order (the store's own order, or
// sorted by one field exactly as the catalogue window sorts), one tab-separated line per record
// (the 20 fields in table order) or one JSON array.
#include "Commands.h"

#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "RecordSet.h"
#include "RecordText.h"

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

bool flushOut(QByteArray &out)
{
    const bool ok = std::fwrite(out.constData(), 1, size_t(out.size()), stdout) == size_t(out.size());
    out.clear();
    return ok;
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
            if (i + 1 >= args.size()) {
                QTextStream(stderr) << "Valeur manquante après " << a << "\n";
                return usage();
            }
            (a == QLatin1String("--catalogue") ? catalogue : sortField) = args.at(++i);
        } else if (a == QLatin1String("--json")) {
            json = true;
        } else {
            QTextStream(stderr) << "Argument inconnu : " << a << "\n";
            return usage();
        }
    }
    if (!sortField.isNull() && CatalogueFields::position(sortField) < 0) {
        QTextStream(stderr) << "« " << sortField << " » n'est pas un champ du catalogue. Champs possibles : "
                            << CatalogueFields::names().join(QStringLiteral(", ")) << ".\n";
        return 2;
    }

    CatalogueStore store;
    if (!store.open(catalogue)) {
        QTextStream(stderr) << store.errorText() << "\n";
        return 1;
    }
    RecordSet records;
    if (!records.open(&store) || (!sortField.isNull() && !records.Sort(sortField))) {
        QTextStream(stderr) << records.lastError() << "\n";
        return 1;
    }

    QByteArray out;
    out.reserve(1 << 20);
    bool ok = true;
    if (json)
        out += '[';
    for (int row = 0; row < records.storedCount(); ++row) {
        if (json) {
            out += row ? ",\n" : "\n";
            RecordText::appendJson(out, records.recordAt(row));
        } else {
            RecordText::appendTsv(out, records.recordAt(row));
        }
        if (out.size() >= (1 << 20))
            ok = flushOut(out) && ok;
    }
    if (json)
        out += records.storedCount() ? "\n]\n" : "]\n";
    ok = flushOut(out) && ok;
    return std::fflush(stdout) == 0 && ok ? 0 : 1;
}
