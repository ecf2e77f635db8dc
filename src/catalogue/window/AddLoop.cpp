#include "AddLoop.h"

#include "CatalogueAdder.h"
#include "FileListAccess.h"
#include "PanelTexts.h"
#include "RecordSet.h"
#include "RecordSetSink.h"

namespace {

// The record set's sink, with the pending row stored before the next one begins, so that a
// refusal by the file is seen with its reason (beginning the next row would store it silently).
class CheckedRecordSetSink : public RecordSink {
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
    bool finish() override
    {
        return storePending() && m_inner.finish();
    }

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
    CheckedRecordSetSink sink(m_records, [this](bool stored) { noteRefusal(stored); });
    CatalogueAdder adder(sink, m_options);
    m_filling = true;
    const bool taken = adder.addFile(m_files.currentPanelTexts(), m_files.currentPath(), m_files.fileNameAt(index));
    m_filling = false;
    if (taken)
        ++m_taken;
    return taken;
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
    bool taken = true;
    if (m_files.fileCount() > 0) {
        m_files.selectFile(0);
        taken = take(0);
    }
    return finish() && taken ? End::Done : End::Refused;
}

AddLoop::End AddLoop::run(const Hooks &hooks)
{
    // The rows are committed a group at a time (a few hundred milliseconds of adding), not one by
    // one: most of a row's cost was the file's wait for the disk.
    m_records.beginStoreGroup();
    FileListWalk walk(m_files);
    const FileListWalk::End end
        = walk.run([this](int index) { return m_storeError.isEmpty() && take(index) && m_storeError.isEmpty(); }, hooks);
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
