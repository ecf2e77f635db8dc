// trakola-cli export: the two exports of the export window, to a file and without a display. --copy
// writes a consistent copy of the catalogue file (even while another program adds rows to it);
// --xlsx writes the spreadsheet: sheet "Feuil1", one row per record in the record set's order (the
// store's own, or sorted by one field as the catalogue window sorts), the 17 user fields in
// columns A to Q, read from the file as they are written. An existing file of that name is
// replaced, and only by a whole file.
#include "Commands.h"

#include "CatalogueCopy.h"
#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CatalogueSupport.h"
#include "CommandLine.h"
#include "SpreadsheetExport.h"
#include "StoreRecordStream.h"

#include <QTextStream>

namespace
{

QString usage()
{
    return QStringLiteral("Utilisation : trakola-cli export (--xlsx FICHIER | --copy FICHIER) [--catalogue "
                          "FICHIER] [--sort "
                          "CHAMP]\n"
                          "  --xlsx FICHIER       feuille de calcul : une ligne par enregistrement, les 17 "
                          "champs de la liste\n"
                          "  --copy FICHIER       copie du fichier catalogue (dans le dossier s'il s'agit "
                          "d'un dossier)\n"
                          "  --catalogue FICHIER  catalogue à exporter (par défaut Trakola.mdb du dossier du "
                          "programme)\n"
                          "  --sort CHAMP         ordre des lignes de la feuille de calcul\n"
                          "  Un fichier existant du même nom est remplacé.\n") +
           CliSupport::sortFieldsHelp();
}

int exportCopy(const QString &catalogue, const QString &destination)
{
    const CatalogueCopy::Result result = CatalogueCopy::copy(catalogue, destination);
    QTextStream err(stderr);
    if (!result.ok()) {
        err << CatalogueCopy::resultText(result) << " : " << result.reason << "\n";
        return 1;
    }
    err << CatalogueCopy::resultText(result) << "\n";
    return 0;
}

int exportSpreadsheet(RecordStream &rows, const QString &destination)
{
    QString reason;
    QTextStream err(stderr);
    std::vector<SpreadsheetExport::CutRow> cut;
    if (!SpreadsheetExport::write(rows, destination, &reason, {}, {}, &cut)) {
        err << "L'exportation vers Excel a échoué : " << reason << ".\n";
        return 1;
    }
    err << SpreadsheetExport::doneText() << "\n";
    if (!cut.empty())
        err << SpreadsheetExport::cutRowsText(cut) << "\n";
    return 0;
}

} // namespace

int cmdExport(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    const QString xlsx = QStringLiteral("xlsx"), copy = QStringLiteral("copy"), sort = QStringLiteral("sort");
    line.addValueOption(xlsx);
    line.addValueOption(copy);
    line.addValueOption(QStringLiteral("catalogue"));
    line.addValueOption(sort);
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    if (!line.positional().isEmpty())
        return line.usageError(QStringLiteral("Argument inconnu : ") + line.positional().first());
    if (line.isSet(xlsx) == line.isSet(copy))
        return line.usageError(QStringLiteral("Donnez soit --xlsx, soit --copy."));
    if (line.isSet(copy) && line.isSet(sort))
        return line.usageError(QStringLiteral("--sort ne s'applique qu'à --xlsx."));
    const QString sortField = line.value(sort);
    if (line.isSet(sort) && !CliSupport::isCatalogueField(sortField))
        return 2;
    const QString catalogue = line.value(QStringLiteral("catalogue"), CatalogueStore::defaultPath());

    // Opened read-only first: a file that is not a catalogue is said so, and nothing about it changes.
    CatalogueStore store;
    if (!CliSupport::openCatalogue(store, catalogue, CatalogueStore::Access::ReadOnly))
        return 1;
    if (line.isSet(copy)) {
        store.close();
        return exportCopy(catalogue, line.value(copy));
    }
    StoreRecordStream rows(store);
    if (!CliSupport::openRows(rows, line.isSet(sort) ? sortField : QString()))
        return 1;
    return exportSpreadsheet(rows, line.value(xlsx));
}
