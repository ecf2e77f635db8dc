/*
 * Brings catalogue rows up to date with a list of paths inside one transaction, in two passes. The
 * first has the plan judge paths against the states stored with the rows and keeps those to be
 * read; the second reads these files and updates their rows or inserts a new one, storing the
 * file's state beside it. A store failure returns early, and the transaction's destructor then
 * rolls everything back. A stop request leaves the loops but still reaches the commit.
 */
#include "CatalogueUpdater.h"

#include "AudioHash.h"
#include "CatalogueStore.h"
#include "CatalogueTransaction.h"
#include "CompleteReading.h"
#include "FileState.h"
#include "PanelTexts.h"
#include "ReadAhead.h"
#include "RecordFilling.h"
#include "UpdatePlan.h"

#include <vector>

CatalogueUpdater::CatalogueUpdater(CatalogueStore &store, const AddOptions &options)
    : m_store(store), m_options(options)
{
}

CatalogueUpdater::Outcome CatalogueUpdater::refused()
{
    // On an early return this copy is taken before the transaction's destructor rolls back. The
    // two counts go to zero because no row written in the run will last.
    m_error = m_store.errorText();
    m_added = m_updated = 0;
    return Outcome::Refused;
}

CatalogueUpdater::Outcome CatalogueUpdater::run(int count, const CatalogueAdder::PathAt &pathAt,
                                                const QLocale &locale)
{
    CatalogueTransaction transaction(m_store);
    if (!transaction.isActive())
        return refused();
    // Read inside the transaction, which holds the writer lock: no other writer changes them meanwhile.
    std::vector<CatalogueStore::NamedState> stored;
    // The table of states is made inside the same transaction, so a rollback takes it away
    // together with the rows.
    if (!m_store.selectNamedStates(stored) || (!m_store.hasFileStates() && !m_store.createFileStates()))
        return refused();
    UpdatePlan plan(stored, m_options);
    stored.clear();

    // First the states, without opening any file: which files must be read.
    bool stopped = false;
    // The second loop pairs paths[i] with toRead[i], so a path may enter here only when judge()
    // has accepted it, in the same order.
    std::vector<QString> paths;
    for (int i = 0; i < count; ++i) {
        if (m_stop && m_stop->isRequested()) {
            stopped = true;
            break;
        }
        const QString path = pathAt(i);
        if (plan.judge(i, path, path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)))
            paths.push_back(path);
    }
    m_unchanged = plan.unchanged();

    const std::vector<UpdatePlan::ToRead> &toRead = plan.toRead();
    ReadAhead ahead(int(paths.size()), [&paths](int index) { return paths[size_t(index)]; });
    for (size_t i = 0; i < toRead.size() && !stopped; ++i) {
        if (m_stop && m_stop->isRequested()) {
            stopped = true;
            break;
        }
        if (m_progress)
            m_progress(int(i), int(toRead.size()));
        ahead.reached(int(i));
        const UpdatePlan::ToRead &file = toRead[i];
        const QString &path = paths[i];
        const PanelTexts texts =
            m_complete ? completePanelTextsFor(path, locale) : panelTextsFor(path, locale);
        // A file that already has rows leaves the loop here before its state is stored, so the old
        // state stays beside the old rows. A new file goes on and gets its row from the texts.
        if (!texts.problem.isEmpty()) {
            ++m_unreadableCount;
            if (m_unreadable)
                m_unreadable(path, texts.problem, !file.rows.empty());
            if (!file.rows.empty())
                continue; // what its rows say of it is all there is to know
        }
        // The hash is worked out only when there is a state to carry it; without one the row is
        // written alone.
        std::optional<FileState> state = file.state;
        if (state)
            state->audioHash = audioHashOf(path);
        const PackedRecord::Values values =
            recordValues(texts, storedName(path, path.mid(path.lastIndexOf(QLatin1Char('/')) + 1), m_options),
                         m_options.ArchiveAjout);
        // Several rows can name one file: each gets the same fields and state, yet the file counts
        // once in m_updated.
        if (!file.rows.empty()) {
            const auto fields = UpdatePlan::updatedFields(values);
            for (const qint64 compteur : file.rows)
                if (!m_store.updateRecord(compteur, fields) ||
                    (state && !m_store.storeFileState(compteur, *state)))
                    return refused();
            ++m_updated;
        } else {
            const qint64 compteur = m_store.insertRecord(values);
            if (compteur <= 0 || (state && !m_store.storeFileState(compteur, *state)))
                return refused();
            ++m_added;
        }
    }
    ahead.stop();
    if (!transaction.commit())
        return refused();
    return stopped ? Outcome::Stopped : Outcome::Done;
}
