/*
 * Runs a CatalogueUpdater over the files found, with Ctrl+C turned into a stop request, then
 * prints the counts and picks the exit code. The code is 0 when everything was read, 1 for a
 * refusal or for unreadable files or skipped folders, and 130 for an interruption.
 */
#include "AddUpdate.h"

#include "CatalogueStore.h"
#include "CatalogueUpdater.h"
#include "CliSupport.h"
#include "PathCodec.h"
#include "PathPrinter.h"
#include "StdoutWriter.h"

#include <QTextStream>

#include <csignal>

namespace
{

// At file scope because a signal handler receives no context; the updater polls the same object
// through its pointer.
AddStopRequest interruption;

extern "C" void onUpdateInterrupt(int)
{
    interruption.request();
}

} // namespace

int addUpdate(CatalogueStore &store, const AddOptions &options, int count,
              const CatalogueAdder::PathAt &pathAt, int skippedFolders, bool completeReading,
              StdoutWriter &out)
{
    CatalogueUpdater updater(store, options);
    updater.setCompleteReading(completeReading);
    updater.setStopRequest(&interruption);
    updater.setOnUnreadable([&](const QString &path, const QString &problem, bool rowKept) {
        // Pending standard output goes first, so the warning appears after the lines that precede
        // it.
        out.flush();
        QTextStream(stderr) << (rowKept ? "Fichier illisible, sa ligne reste telle quelle : "
                                        : "Fichier illisible, ajouté sans ses informations : ")
                            << CliSupport::terminalSafe(PathCodec::displayed(path)) << " (" << problem
                            << ")\n";
    });
    struct sigaction action = {};
    action.sa_handler = onUpdateInterrupt;
    // System calls cut short by the signal resume where they can, instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    struct sigaction previous = {};
    sigaction(SIGINT, &action, &previous);
    const CatalogueUpdater::Outcome outcome = updater.run(count, pathAt);
    // The previous handling returns as soon as the run ends, so Ctrl+C during the summary acts as
    // it did before.
    sigaction(SIGINT, &previous, nullptr);

    if (outcome == CatalogueUpdater::Outcome::Refused) {
        QTextStream(stderr) << updater.errorText() << "\nLe catalogue n'a pas été modifié.\n";
        return 1;
    }
    out.appendText(
        CliSupport::counted(updater.added(), "MP3 ajouté au catalogue", "MP3 ajoutés au catalogue") +
        QStringLiteral(" ; ") + CliSupport::counted(updater.updated(), "mis à jour", "mis à jour") +
        QStringLiteral(" ; ") +
        CliSupport::counted(updater.unchanged(), "inchangé, laissé de côté", "inchangés, laissés de côté"));
    const qint64 inFile = store.rowCount();
    // A negative count means the store couldn't tell, so that part is left out.
    if (inFile >= 0)
        out.appendText(QStringLiteral(" ; ") + QString::number(inFile) +
                       QStringLiteral(" MP3 dans la base de données"));
    out.append('\n');
    if (outcome == CatalogueUpdater::Outcome::Stopped) {
        out.flush();
        QTextStream(stderr) << "Mise à jour interrompue : les fichiers traités jusque-là sont enregistrés.\n";
        // 130 is the shell's convention for SIGINT: 128 + 2.
        return 130;
    }
    return updater.unreadable() > 0 || skippedFolders > 0 ? 1 : 0;
}
