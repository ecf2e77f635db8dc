// trakola-cli search FIELD TEXT: the search engine's result rows for TEXT typed in the search box
// with FIELD chosen in its list (the same pattern rules, the same order), in the output forms of
// "list".
#include "Commands.h"

#include "CatalogueStore.h"
#include "KeywordSearch.h"
#include "RecordText.h"
#include "SearchFields.h"

#include <QTextStream>

#include <cstdio>

namespace {

int usage()
{
    QTextStream(stderr) << "Utilisation : trakola-cli search [--catalogue FICHIER] [--json] CHAMP TEXTE\n"
                           "  CHAMP : "
                        << SearchFields::names().join(QStringLiteral(", "))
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
            if (i + 1 >= args.size())
                return usage();
            catalogue = args.at(++i);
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
    if (!SearchFields::isSearchField(field)) {
        QTextStream(stderr) << "« " << field << " » n'est pas un champ de recherche. Champs possibles : "
                            << SearchFields::names().join(QStringLiteral(", ")) << ".\n";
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
    QByteArray out;
    if (json)
        out += '[';
    for (size_t i = 0; i < rows.size(); ++i) {
        if (json) {
            out += i ? ",\n" : "\n";
            RecordText::appendJson(out, rows[i]);
        } else {
            RecordText::appendTsv(out, rows[i]);
        }
    }
    if (json)
        out += rows.empty() ? "]\n" : "\n]\n";
    const bool ok = std::fwrite(out.constData(), 1, size_t(out.size()), stdout) == size_t(out.size());
    return std::fflush(stdout) == 0 && ok ? 0 : 1;
}
