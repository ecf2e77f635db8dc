// trakola-cli search FIELD TEXT: the search engine's result rows for TEXT typed in the search box
// with FIELD chosen in its list (the same pattern rules, the same order), in the output forms of
// "list".
#include "Commands.h"

#include "CatalogueStore.h"
#include "CliSupport.h"
#include "KeywordSearch.h"
#include "RecordOutput.h"
#include "CatalogueFields.h"

#include <QTextStream>

#include <cstdio>

namespace {

int usage()
{
    QTextStream(stderr) << "Utilisation : trakola-cli search [--catalogue FICHIER] [--json] CHAMP TEXTE\n"
                           "  CHAMP : "
                        << CatalogueFields::userNames().join(QStringLiteral(", "))
                        << "\n  TEXTE : comme dans le moteur de recherche (« * » pour n'importe quelle suite de "
                           "caractères)\n";
    return 2;
}

} // namespace

int cmdSearch(const QStringList &args)
{
    QString catalogue = CatalogueStore::defaultPath();
    bool json = false;
    QStringList positional;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!optionsEnded && a == QLatin1String("--catalogue")) {
            if (!CliSupport::takeValue(args, i, catalogue))
                return usage();
        } else if (!optionsEnded && a == QLatin1String("--json")) {
            json = true;
        } else if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2)
        return usage();
    const QString field = positional.at(0);
    if (CatalogueFields::userPosition(field) < 0) {
        CliSupport::refuseField(field, QStringLiteral("champ de recherche"), CatalogueFields::userNames());
        return 2;
    }

    KeywordSearch search;
    if (!search.open(catalogue)) {
        QTextStream(stderr) << search.errorText() << "\n";
        return 1;
    }
    std::vector<PackedRecord> rows;
    if (!search.run(field, positional.at(1), rows)) {
        QTextStream(stderr) << search.errorText() << "\n";
        return 1;
    }
    RecordOutput out(json);
    for (const PackedRecord &row : rows)
        out.append(row);
    return out.finish() ? 0 : 1;
}
