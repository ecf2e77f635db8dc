// trakola-cli search FIELD TEXT: the search engine's result rows for TEXT typed in the search box
// with FIELD chosen in its list (the same pattern rules, the same order), in the output forms of
// "list". The rows are read from the file as they are written out.
#include "Commands.h"

#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CliSupport.h"
#include "CommandLine.h"
#include "KeywordSearch.h"
#include "RecordOutput.h"

#include <QTextStream>

#include <cstdio>

namespace
{

QString usage()
{
    return QStringLiteral("Utilisation : trakola-cli search [--catalogue FICHIER] [--json] CHAMP TEXTE\n"
                          "  CHAMP : ") +
           CatalogueFields::userNames().join(QStringLiteral(", ")) +
           QStringLiteral(
               "\n  TEXTE : comme dans le moteur de recherche : « * » ou « % » pour n'importe quelle suite "
               "de\n"
               "          caractères, « _ » pour un seul caractère (ce sont toujours des jokers) ; les\n"
               "          majuscules et minuscules, les accents composés ou non, se valent ; « -- » avant\n"
               "          un TEXTE qui commence par « - »\n");
}

} // namespace

int cmdSearch(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    line.addValueOption(QStringLiteral("catalogue"));
    line.addFlag(QStringLiteral("json"));
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    const QStringList positional = line.positional();
    if (positional.size() != 2)
        return line.usageError();
    const QString catalogue = line.value(QStringLiteral("catalogue"), CatalogueStore::defaultPath());
    const QString &field = positional.at(0);
    if (CatalogueFields::userPosition(field) < 0) {
        CliSupport::refuseField(field, QStringLiteral("champ de recherche"), CatalogueFields::userNames());
        return 2;
    }

    KeywordSearch search;
    if (!search.open(catalogue)) {
        QTextStream(stderr) << search.errorText() << "\n";
        return 1;
    }
    const std::unique_ptr<StoreRecordStream> rows = search.stream(field, positional.at(1));
    if (!rows) {
        QTextStream(stderr) << search.errorText() << "\n";
        return 1;
    }
    RecordOutput output(out, line.isSet(QStringLiteral("json")));
    return output.appendAll(*rows) ? 0 : 1;
}
