// trakola-cli prune [--catalogue F] [--dry-run]: removes the catalogue rows whose stored full path
// no longer names a file, in one transaction, and says how many. Only rows that store a full path
// of this system are judged; a bare name, an old "C:\..." path or a name whose bytes could not be
// stored as text stays, and so does a row whose file cannot be looked at (a folder refused).
#include "Commands.h"

#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CatalogueTransaction.h"
#include "CliSupport.h"
#include "CommandLine.h"
#include "PathCodec.h"
#include "PathPrinter.h"
#include "PosixFile.h"
#include "StdoutWriter.h"

#include <QDir>
#include <QHash>
#include <QTextStream>

#include <cerrno>
#include <cstdio>

namespace {

QString usage()
{
    return QStringLiteral(
        "Utilisation : trakola-cli prune [--catalogue FICHIER] [--dry-run]\n"
        "  Supprime du catalogue les lignes dont le chemin complet ne désigne plus aucun fichier (les\n"
        "  lignes qui ne gardent que le nom du fichier restent), en une seule transaction.\n"
        "  --catalogue F    le catalogue (par défaut Trakola.mdb dans le dossier du programme)\n"
        "  --dry-run        écrit les chemins des lignes qui seraient supprimées, sans rien supprimer\n");
}

// Whether a stored name is a full path whose file is gone. A name stored without its extension
// (the last four characters) is gone only when no file of its folder is that name plus four
// characters.
class GoneFiles
{
public:
    bool isGone(const QString &stored)
    {
        if (!stored.startsWith(QLatin1Char('/')) || stored.contains(QChar::ReplacementCharacter))
            return false;
        if (PosixFile::status(PathCodec::encode(stored)))
            return false;
        if (errno != ENOENT && errno != ENOTDIR)
            return false; // cannot be looked at: not known to be gone
        // The same name in the other Unicode form (a row stored composed, the file named decomposed).
        for (const auto form : {QString::NormalizationForm_C, QString::NormalizationForm_D}) {
            const QString other = stored.normalized(form);
            if (other != stored && PosixFile::status(PathCodec::encode(other)))
                return false;
        }
        const qsizetype slash = stored.lastIndexOf(QLatin1Char('/'));
        const QString base = stored.mid(slash + 1);
        for (const QString &name : namesIn(stored.left(slash + 1)))
            if (name.size() == base.size() + 4 && name.startsWith(base))
                return false;
        return true;
    }

private:
    const QStringList &namesIn(const QString &folder)
    {
        auto it = m_folders.find(folder);
        if (it == m_folders.end())
            it = m_folders.insert(folder, QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System));
        return *it;
    }

    QHash<QString, QStringList> m_folders;
};

} // namespace

int cmdPrune(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    line.addValueOption(QStringLiteral("catalogue"));
    line.addFlag(QStringLiteral("dry-run"));
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    if (!line.positional().isEmpty())
        return line.usageError(QStringLiteral("Argument en trop : ") + line.positional().first());
    const bool dryRun = line.isSet(QStringLiteral("dry-run"));

    CatalogueStore store;
    if (!CliSupport::openCatalogue(store, line.value(QStringLiteral("catalogue"), CatalogueStore::defaultPath()),
                                   dryRun ? CatalogueStore::Access::ReadOnly : CatalogueStore::Access::ReadWrite))
        return 1;
    std::vector<PackedRecord> rows;
    if (!store.selectRecords(RecordFilter::everyRow(), rows)) {
        QTextStream(stderr) << store.errorText() << "\n";
        return 1;
    }
    GoneFiles gone;
    std::vector<const PackedRecord *> removed;
    for (const PackedRecord &row : rows)
        if (gone.isGone(row.field(CatalogueFields::Nom_Fichier)))
            removed.push_back(&row);

    if (dryRun) {
        PathPrinter printer(out);
        for (const PackedRecord *row : removed)
            printer.print(row->field(CatalogueFields::Nom_Fichier));
        out.appendLine(CliSupport::counted(qint64(removed.size()), "ligne serait supprimée", "lignes seraient supprimées") +
                       QStringLiteral(" (fichier disparu)"));
        return 0;
    }

    if (!removed.empty()) {
        CatalogueTransaction transaction(store);
        bool stored = transaction.isActive();
        for (size_t i = 0; stored && i < removed.size(); ++i)
            stored = store.deleteRecord(removed[i]->compteur());
        if (!stored || !transaction.commit()) {
            QTextStream(stderr) << store.errorText() << "\nAucune ligne n'a été supprimée.\n";
            return 1;
        }
    }
    out.appendText(CliSupport::counted(qint64(removed.size()), "ligne supprimée", "lignes supprimées") +
                   QStringLiteral(" (fichier disparu) ; ") + QString::number(store.rowCount()) +
                   QStringLiteral(" MP3 dans la base de données"));
    out.append('\n');
    return 0;
}
