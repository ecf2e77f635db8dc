#include "AddLoop.h"

#include "AudioHash.h"
#include "CatalogueAdder.h"
#include "FileListAccess.h"
#include "PanelTexts.h"
#include "RecordFilling.h"
#include "RecordSet.h"
#include "RecordSetSink.h"
#include "UpdatePlan.h"

#include <unordered_map>

namespace
{

// The record set's sink, with the pending row stored before the next one begins, so that a
// refusal by the file is seen with its reason (beginning the next row would store it silently).
class CheckedRecordSetSink : public RecordSink
{
public:
    CheckedRecordSetSink(RecordSet &records, std::function<void(bool)> stored)
        : m_records(records), m_inner(records), m_stored(std::move(stored))
    {
    }
    // No new row begins after a store the file refused.
    bool take(const QString &path, const PackedRecord::Values &values) override
    {
        return storePending() && m_inner.take(path, values);
    }
    bool finish() override { return storePending() && m_inner.finish(); }

private:
    bool storePending()
    {
        if (m_records.editMode() == RecordSet::EditMode::None)
            return true;
        const bool stored = m_records.Update();
        m_stored(stored);
        return stored;
    }

    RecordSet &m_records;
    RecordSetSink m_inner;
    std::function<void(bool)> m_stored;
};

} // namespace

AddLoop::AddLoop(FileListAccess &files, RecordSet &records, const AddOptions &options)
    : m_files(files), m_records(records), m_options(options)
{
}

void AddLoop::noteRefusal(bool stored)
{
    if (!stored && m_storeError.isEmpty())
        m_storeError = m_records.lastError();
}

bool AddLoop::take(int index)
{
    // Taken now, after the read: the file was read as it was an instant ago.
    const std::optional<FileState> state =
        m_withStates ? FileState::onDiskWithAudioHash(m_files.currentPath()) : std::nullopt;
    CheckedRecordSetSink sink(m_records, [this](bool stored) { noteRefusal(stored); });
    CatalogueAdder adder(sink, m_options);
    m_filling = true;
    const bool taken =
        adder.addFile(m_files.currentPanelTexts(), m_files.currentPath(), m_files.fileNameAt(index));
    m_filling = false;
    if (taken)
        ++m_taken;
    if (!taken || !m_withStates)
        return taken;
    // The row is stored now, to know its Compteur.
    const bool stored = m_records.Update();
    noteRefusal(stored);
    return stored && storeState(m_records.compteurAt(m_records.currentRow()), state);
}

bool AddLoop::storeState(qint64 compteur, const std::optional<FileState> &state)
{
    if (!state || compteur <= 0)
        return true;
    CatalogueStore *store = m_records.store();
    const bool stored = store->storeFileState(compteur, *state);
    if (!stored && m_storeError.isEmpty())
        m_storeError = store->errorText();
    return stored;
}

bool AddLoop::update(int index, const std::vector<qint64> &rows, const std::optional<FileState> &state)
{
    ++m_taken;
    if (!state || !FileState::onDisk(m_files.currentPath()))
        return true; // gone or unreadable: its rows stay as they are
    const PackedRecord::Values values = recordValues(
        m_files.currentPanelTexts(), storedName(m_files.currentPath(), m_files.fileNameAt(index), m_options),
        m_options.ArchiveAjout);
    const auto fields = UpdatePlan::updatedFields(values);
    FileState withHash = *state;
    withHash.audioHash = audioHashOf(m_files.currentPath());
    for (const qint64 compteur : rows) {
        m_records.MoveFirst();
        if (!m_records.findCompteur(compteur))
            continue; // deleted meanwhile
        for (const auto &[position, text] : fields)
            m_records.SetField(position, text);
        const bool stored = m_records.Update();
        noteRefusal(stored);
        if (!stored || !storeState(compteur, withHash))
            return false;
    }
    return true;
}

bool AddLoop::finish()
{
    CheckedRecordSetSink sink(m_records, [this](bool stored) { noteRefusal(stored); });
    CatalogueAdder(sink, m_options).finish();
    if (m_records.inStoreGroup())
        noteRefusal(m_records.endStoreGroup());
    return m_storeError.isEmpty();
}

bool AddLoop::makeTakenRowsDurable()
{
    if (!m_storeError.isEmpty() || !m_records.inStoreGroup())
        return m_storeError.isEmpty();
    if (!m_filling && m_records.editMode() == RecordSet::EditMode::Adding)
        noteRefusal(m_records.Update());
    if (m_storeError.isEmpty())
        noteRefusal(m_records.commitStoreGroup());
    return m_storeError.isEmpty();
}

AddLoop::End AddLoop::addSingle()
{
    if (m_options.MiseAJour)
        return run(Hooks()); // the same judging of the one file, without yields or progress
    m_withStates = m_records.store()->hasFileStates();
    bool taken = true;
    if (m_files.fileCount() > 0) {
        m_files.beginQuietWalk();
        m_files.selectFile(0);
        taken = take(0);
        m_files.endQuietWalk();
    }
    return finish() && taken ? End::Done : End::Refused;
}

AddLoop::End AddLoop::run(const Hooks &hooks)
{
    FileListWalk walk(m_files);
    walk.setQuiet(true);
    CatalogueStore *store = m_records.store();
    std::optional<UpdatePlan> plan;
    std::unordered_map<int, const UpdatePlan::ToRead *> toRead;
    if (m_options.MiseAJour) {
        // Which files changed, from the stored states (the table is made at the first update).
        std::vector<CatalogueStore::NamedState> stored;
        if (!store->selectNamedStates(stored) || (!store->hasFileStates() && !store->createFileStates())) {
            m_storeError = store->errorText();
            return End::Refused;
        }
        plan.emplace(stored, m_options);
        for (int i = 0; i < m_files.fileCount(); ++i)
            plan->judge(i, m_files.fullPathAt(i), m_files.fileNameAt(i));
        m_unchanged = plan->unchanged();
        QVector<int> entries;
        for (const UpdatePlan::ToRead &file : plan->toRead()) {
            entries.append(file.index);
            toRead.emplace(file.index, &file);
        }
        walk.setEntries(entries);
    }
    m_withStates = store->hasFileStates();
    // The rows are committed a group at a time (a few hundred milliseconds of adding), not one by
    // one: most of a row's cost was the file's wait for the disk.
    m_records.beginStoreGroup();
    const FileListWalk::End end = walk.run(
        [&](int index) {
            if (!m_storeError.isEmpty())
                return false; // refused while the window painted: no further file is taken
            const auto file = toRead.find(index);
            const bool ok = file != toRead.end() && !file->second->rows.empty()
                                ? update(index, file->second->rows, file->second->state)
                                : take(index);
            return ok && m_storeError.isEmpty();
        },
        hooks);
    switch (end) {
    case FileListWalk::End::Stopped:
        return finish() ? End::Stopped : End::Refused;
    case FileListWalk::End::Ended:
        finish();
        return End::Refused;
    case FileListWalk::End::Done:
        break;
    }
    return finish() ? End::Done : End::Refused;
}
