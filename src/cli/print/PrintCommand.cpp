// trakola-cli print: the printed catalogue as a PDF file, without a display. The same report as the
// print preview of the column dialog: the widths of Trakola.opt laid out by the same rule, the same
// bands painted by the same code, on A4 paper.
#include "PrintCommand.h"

#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CatalogueSupport.h"
#include "CommandLine.h"
#include "DataR1.h"
#include "OptionsFile.h"
#include "PrintLayout.h"
#include "ReportPdf.h"
#include "StoreRecordStream.h"

#include <QTextStream>

namespace
{

QString usage()
{
    return QStringLiteral(
               "Utilisation : trakola-cli print --pdf FICHIER [--catalogue FICHIER] [--sort CHAMP] [--title "
               "TEXTE]\n"
               "  Imprime le catalogue dans un fichier PDF (A4), comme l'aperçu de la fenêtre « Largeur des\n"
               "  colonnes » : largeurs de Trakola.opt, un enregistrement par ligne dans l'ordre du tri.\n"
               "  --title   titre de la première page (par défaut « Liste des MP3 »)\n") +
           CliSupport::sortFieldsHelp();
}

} // namespace

int printCatalogue(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    line.addValueOption(QStringLiteral("pdf"));
    line.addValueOption(QStringLiteral("catalogue"));
    line.addValueOption(QStringLiteral("sort"));
    line.addValueOption(QStringLiteral("title"));
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    if (!line.positional().isEmpty())
        return line.usageError(QStringLiteral("Argument inconnu : ") + line.positional().first());
    const QString pdfPath = line.value(QStringLiteral("pdf"));
    if (pdfPath.isEmpty())
        return line.usageError(QStringLiteral("Indiquez le fichier PDF à écrire avec --pdf FICHIER."));
    const QString catalogue = line.value(QStringLiteral("catalogue"), CatalogueStore::defaultPath());
    const bool sorted = line.isSet(QStringLiteral("sort"));
    const QString sortField = line.value(QStringLiteral("sort"));
    if (sorted && !CliSupport::isCatalogueField(sortField))
        return 2;
    const QString title = line.value(QStringLiteral("title"), DataR1::defaultTitle());

    CatalogueStore store;
    if (!CliSupport::openCatalogue(store, catalogue, CatalogueStore::Access::ReadOnly))
        return 1;
    StoreRecordStream rows(store);
    if (!CliSupport::openRows(rows, sorted ? sortField : QString()))
        return 1;

    DataR1 report(rows); // the rows are read from the file as the pages are painted
    report.setLayout(PrintLayout::compute(PrintLayout::widthsOf(OptionsFile::readTexts())));
    report.setTitle(title);
    QString error;
    if (!ReportPdf::write(report, pdfPath,
                          QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()), title,
                          &error)) {
        QTextStream(stderr) << "Impossible d'écrire le fichier PDF « " << pdfPath << " » : " << error << "\n";
        return 1;
    }
    return 0;
}
