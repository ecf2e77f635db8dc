// trakola-cli prune [--catalogue F] [--archive NAME] [--offline] [--dry-run]: removes the catalogue
// rows whose stored full path no longer names a file, in one transaction, and says how many. Rows
// whose medium may only be out of reach (a disc out of its drive, a disk unplugged, a folder moved
// away or unreadable) are kept and named per archive; --offline, with --archive, removes those of
// that archive too. The rules are PrunePlan's.
#include "Commands.h"

#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CatalogueSupport.h"
#include "CatalogueTransaction.h"
#include "CliSupport.h"
#include "CommandLine.h"
#include "PathPrinter.h"
#include "PrunePlan.h"
#include "StdoutWriter.h"

#include <QTextStream>

#include <cstdio>

namespace
{

// Deletes catalogue rows whose file is gone and spares those whose medium may merely be absent.
// The command reduces the records to the few values PrunePlan needs, and the plan decides which
// rows go and which are reported as offline. Deletions are committed before the summary is
// written, so the summary never announces removals that failed. A dry run goes through the same
// plan but opens the store read-only and skips the transaction.
QString usage()
{
    return QStringLiteral(
        "Utilisation : trakola-cli prune [--catalogue FICHIER] [--archive NOM [--offline]] [--dry-run]\n"
        "  Supprime du catalogue les lignes dont le chemin complet ne désigne plus aucun fichier d'un\n"
        "  dossier présent et lisible, en une seule transaction. Les lignes d'un support absent (CD sorti\n"
        "  du lecteur, disque débranché, dossier déplacé ou illisible) sont conservées et signalées hors\n"
        "  ligne ; les lignes qui ne gardent que le nom du fichier restent.\n"
        "  --catalogue F    le catalogue (par défaut Trakola.mdb dans le dossier du programme)\n"
        "  --archive NOM    ne traite que les lignes de cette archive\n"
        "  --offline        supprime aussi les lignes hors ligne de l'archive (avec --archive)\n"
        "  --dry-run        écrit les chemins des lignes qui seraient supprimées, sans rien supprimer\n"
        "  Code de sortie : 0 quand toutes les lignes ont pu être jugées, 1 quand des lignes hors ligne\n"
        "  ont été conservées ou en cas d'erreur, 2 pour une mauvaise utilisation.\n");
}

} // namespace

int cmdPrune(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    line.addValueOption(QStringLiteral("catalogue"));
    line.addValueOption(QStringLiteral("archive"));
    line.addFlag(QStringLiteral("offline"));
    line.addFlag(QStringLiteral("dry-run"));
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    if (!line.positional().isEmpty())
        return line.usageError(QStringLiteral("Argument en trop : ") + line.positional().first());
    const bool dryRun = line.isSet(QStringLiteral("dry-run"));
    const bool oneArchive = line.isSet(QStringLiteral("archive"));
    const QString archive = oneArchive ? line.value(QStringLiteral("archive")) : QString();
    if (line.isSet(QStringLiteral("offline")) && !oneArchive)
        return line.usageError(
            QStringLiteral("--offline supprime les lignes d'une seule archive : donnez-la avec "
                           "--archive NOM."));

    CatalogueStore store;
    if (!CliSupport::openCatalogue(
            store, line.value(QStringLiteral("catalogue"), CatalogueStore::defaultPath()),
            dryRun ? CatalogueStore::Access::ReadOnly : CatalogueStore::Access::ReadWrite))
        return 1;
    std::vector<PackedRecord> records;
    if (!store.selectRecords(RecordFilter::everyRow(), records)) {
        QTextStream(stderr) << store.errorText() << "\n";
        return 1;
    }
    std::vector<PrunePlan::Row> rows;
    rows.reserve(records.size());
    for (const PackedRecord &record : records) {
        QString name = record.field(CatalogueFields::Nom_Archive);
        // Replaced before the comparison and before the row is built, so the plan gets no null
        // archive name from here.
        if (name.isNull())
            name = QStringLiteral("");
        // The match is exact, case included. Rows left out here never reach the plan, so its
        // counts and the exit code concern the chosen archive alone.
        if (oneArchive && name != archive)
            continue;
        // The compteur goes along because deleteRecord() needs it to find the row again.
        rows.push_back({record.compteur(), name, record.field(CatalogueFields::Nom_Fichier),
                        record.field(CatalogueFields::Taille)});
    }
    // The reduced rows carry all that is needed from here on, so the full records are dropped
    // before the plan is built.
    records.clear();
    // An empty selection is an error only with --archive, where the name matches no row; an empty
    // catalogue goes on to a summary of zero.
    if (oneArchive && rows.empty()) {
        QTextStream(stderr) << "Aucune ligne de l'archive « " << CliSupport::terminalSafe(archive)
                            << " » dans le catalogue.\n";
        return 1;
    }
    // The second argument names the archive whose offline rows may go too; it is a null string
    // without --offline.
    const PrunePlan plan(rows, line.isSet(QStringLiteral("offline")) ? archive : QString());
    // These are pointers to rows, so the plan and the row vector must both outlive this list.
    const std::vector<const PrunePlan::Row *> removed = plan.toRemove();
    const qint64 kept = plan.keptCount();
    const qint64 offlineRemoved = plan.offlineRemovedCount();
    const qint64 gone = qint64(plan.gone().size());

    // Paths, offline groups and summary share stdout: a script that reads the paths must expect
    // the other lines after them.
    if (dryRun) {
        PathPrinter printer(out);
        for (const PrunePlan::Row *row : removed)
            printer.print(row->stored);
    }
    // Written before the deletion, so these lines are put out even when the transaction then
    // fails.
    for (const PrunePlan::Group &group : plan.offline())
        out.appendLine(CliSupport::terminalSafe(PrunePlan::describe(group, dryRun)));

    if (!dryRun && !removed.empty()) {
        CatalogueTransaction transaction(store);
        // Starts false when the transaction could not begin, which skips the loop and leads
        // straight to the error below.
        bool stored = transaction.isActive();
        // The first failed deletion ends the loop: if the second of 3 fails, the third is not
        // tried and commit() is not called.
        for (size_t i = 0; stored && i < removed.size(); ++i)
            stored = store.deleteRecord(removed[i]->compteur);
        // Leaving without a commit is what makes the message true that no row was removed, so no
        // deletion may be made outside this transaction.
        if (!stored || !transaction.commit()) {
            QTextStream(stderr) << store.errorText() << "\nAucune ligne n'a été supprimée.\n";
            return 1;
        }
    }
    // The count of vanished files is given even when zero; the offline clauses appear only when
    // their counts are positive.
    QString summary = dryRun
                          ? CliSupport::counted(gone, "ligne serait supprimée", "lignes seraient supprimées")
                          : CliSupport::counted(gone, "ligne supprimée", "lignes supprimées");
    summary += QStringLiteral(" (fichier disparu)");
    if (offlineRemoved > 0)
        summary += QStringLiteral(" ; ") +
                   (dryRun ? CliSupport::counted(offlineRemoved, "ligne hors ligne serait supprimée",
                                                 "lignes hors ligne seraient supprimées")
                           : CliSupport::counted(offlineRemoved, "ligne hors ligne supprimée",
                                                 "lignes hors ligne supprimées"));
    if (kept > 0)
        summary += QStringLiteral(" ; ") +
                   CliSupport::counted(kept, "ligne hors ligne conservée", "lignes hors ligne conservées");
    // Counted after the commit, so the total excludes the removed rows. A dry run leaves it out,
    // since it would still include the rows just listed.
    if (!dryRun)
        summary += QStringLiteral(" ; ") + QString::number(store.rowCount()) +
                   QStringLiteral(" MP3 dans la base de données");
    out.appendLine(summary);
    // Rows kept because their medium is out of reach: the prune could not judge them.
    return kept > 0 ? 1 : 0;
}
