#include "CatalogueUpdater.h"

#include "CatalogueStore.h"
#include "CatalogueTransaction.h"
#include "FileState.h"
#include "PanelTexts.h"
#include "PathCodec.h"
#include "ReadAhead.h"
#include "RecordFilling.h"

#include <QHash>
#include <QVector>

#include <vector>

namespace {

// The fields an update writes: those the add fills from the file. Compteur, Nom_Archive and the
// stored name stay, and Frames and Taux, which the program never writes.
QVector<std::pair<int, QString>> updatedFields(const PackedRecord::Values &values)
{
    QVector<std::pair<int, QString>> fields;
    for (int i = 1; i < CatalogueFields::Count; ++i)
        if (i != CatalogueFields::Nom_Archive && i != CatalogueFields::Nom_Fichier && i != CatalogueFields::Frames
            && i != CatalogueFields::Taux)
            fields.append({i, values[size_t(i)]});
    return fields;
}

} // namespace

CatalogueUpdater::CatalogueUpdater(CatalogueStore &store, const AddOptions &options)
    : m_store(store), m_options(options)
{
}

CatalogueUpdater::Outcome CatalogueUpdater::refused()
{
    m_error = m_store.errorText();
    m_added = m_updated = 0;
    return Outcome::Refused;
}

CatalogueUpdater::Outcome CatalogueUpdater::run(int count, const CatalogueAdder::PathAt &pathAt, const QLocale &locale)
{
    CatalogueTransaction transaction(m_store);
    if (!transaction.isActive())
        return refused();
    // Read inside the transaction, which holds the writer lock: no other writer changes them meanwhile.
    std::vector<CatalogueStore::NamedState> stored;
    if (!m_store.selectNamedStates(stored) || (!m_store.hasFileStates() && !m_store.createFileStates()))
        return refused();
    struct Stored {
        std::vector<qint64> rows;
        bool allKnown = true;           // every row has a state...
        std::optional<FileState> state; // ...and they are all this one
    };
    QHash<QString, Stored> byName;
    byName.reserve(qsizetype(stored.size()));
    for (CatalogueStore::NamedState &row : stored) {
        Stored &s = byName[row.storedName];
        if (s.rows.empty())
            s.state = row.state;
        else if (!row.state || !s.state || !s.state->sameFile(*row.state))
            s.allKnown = false;
        if (!row.state)
            s.allKnown = false;
        s.rows.push_back(row.compteur);
    }
    stored.clear();

    // First the states, without opening any file: which files must be read.
    struct ToRead {
        QString path;
        std::optional<FileState> state; // as it was before the read
        const std::vector<qint64> *rows; // null: a new file
    };
    std::vector<ToRead> toRead;
    bool stopped = false;
    for (int i = 0; i < count && !stopped; ++i) {
        if (m_stop && m_stop->isRequested()) {
            stopped = true;
            break;
        }
        const QString path = pathAt(i);
        const QString name = storedName(path, path.mid(path.lastIndexOf(QLatin1Char('/')) + 1), m_options);
        const auto found = byName.constFind(PathCodec::displayed(name));
        std::optional<FileState> now = FileState::onDisk(path);
        if (found == byName.constEnd()) {
            toRead.push_back({path, now, nullptr});
            continue;
        }
        if (now && found->allKnown && found->state->sameFile(*now))
            ++m_unchanged;
        else
            toRead.push_back({path, now, &found->rows});
    }

    ReadAhead ahead(int(toRead.size()), [&toRead](int index) { return toRead[size_t(index)].path; });
    for (size_t i = 0; i < toRead.size() && !stopped; ++i) {
        if (m_stop && m_stop->isRequested()) {
            stopped = true;
            break;
        }
        if (m_progress)
            m_progress(int(i), int(toRead.size()));
        ahead.reached(int(i));
        const ToRead &file = toRead[i];
        const PanelTexts texts = panelTextsFor(file.path, locale);
        if (!texts.problem.isEmpty()) {
            ++m_unreadableCount;
            if (m_unreadable)
                m_unreadable(file.path, texts.problem, file.rows != nullptr);
            if (file.rows)
                continue; // what the rows say of it is all there is to know
        }
        const QString name =
            storedName(file.path, file.path.mid(file.path.lastIndexOf(QLatin1Char('/')) + 1), m_options);
        const PackedRecord::Values values = recordValues(texts, name, m_options.ArchiveAjout);
        if (file.rows) {
            const auto fields = updatedFields(values);
            for (const qint64 compteur : *file.rows)
                if (!m_store.updateRecord(compteur, fields)
                    || (file.state && !m_store.storeFileState(compteur, *file.state)))
                    return refused();
            ++m_updated;
        } else {
            const qint64 compteur = m_store.insertRecord(values);
            if (compteur <= 0 || (file.state && !m_store.storeFileState(compteur, *file.state)))
                return refused();
            ++m_added;
        }
    }
    ahead.stop();
    if (!transaction.commit())
        return refused();
    return stopped ? Outcome::Stopped : Outcome::Done;
}
