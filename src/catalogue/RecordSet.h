#pragma once
// rsListeMP3: the whole catalogue table in memory with a current row, writing every stored change
// through to the file at once.
//
// Position: before the first row (BOF), on a row, or after the last row (EOF); both flags are true
// on an empty table. AddNew begins a pending row after the last one and makes it current; writing a
// field of a stored row begins an edit of it. Update stores the pending row; moving, beginning
// another row, sorting or finding stores it first. A store that the file refuses is dropped (the
// row keeps what the file holds) and reported by the call's result and lastError(), so the rows in
// memory always match the file.
//
// After Delete the deleted row's place has no current row: MoveNext goes to the row that followed
// it, MovePrevious to the one before; a Sort then leaves the record set before its first row. A
// deletion the file refuses changes nothing: row, count and current row stay as they were, so a
// walk of Delete and MoveNext over every row still reaches the end.
//
// Stores grouped in one transaction: between beginStoreGroup() and endStoreGroup(), the new rows
// that Update() stores join one transaction of the file, committed when the group is due
// (CommitBatching) and at endStoreGroup(): one commit (one wait for the disk) for many rows instead
// of one per row. A waiting row is in memory and in the file's open
// transaction; a commit the file refuses, or a transaction the file ends on its own after a failed
// store, takes the waiting rows out of memory as well, so memory still holds what the file holds.
// Edits and deletions of stored rows, sorting and closing commit the waiting rows first.
//
// lastError() keeps the reason of the last failed operation until the next operation that can
// fail begins (an Update with nothing pending cannot fail and keeps it).

#include "CatalogueFields.h"
#include "CatalogueStore.h"
#include "CommitBatching.h"
#include "PackedRecord.h"

#include <QObject>
#include <QString>

#include <bitset>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

class CatalogueTransaction;

class RecordSet : public QObject
{
    Q_OBJECT
public:
    enum class EditMode { None, Editing, Adding };

    explicit RecordSet(QObject *parent = nullptr);
    ~RecordSet() override;

    // Reads the whole table of an open store, in the store's own order; the current row is the
    // first one (none on an empty table). The store must outlive the record set's use of it.
    bool open(CatalogueStore *store);
    void close();
    bool isOpen() const { return m_store != nullptr; }
    CatalogueStore *store() const { return m_store; }

    // ADO-style operations.
    int RecordCount() const;
    bool isBOF() const; // EOF and BOF are C macros: hence the is- prefix
    bool isEOF() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    bool AddNew();
    // Field of the current row (pending values included); null without a current row.
    QString Field(int position) const;
    QString Field(const QString &name) const;
    // Writes one field of the current row into the pending row. False (nothing changes) without a
    // current row, for Compteur, or for an unknown field.
    bool SetField(int position, const QString &value);
    bool SetField(const QString &name, const QString &value);
    // Writes the fields in turn as SetField() does each (a refused one keeps its content); the row
    // is reported changed once, not once per field. Returns how many were written.
    int SetFields(const std::vector<std::pair<int, QString>> &fields);
    bool Update();
    // Drops the pending edit or new row; after AddNew the row current before it is current again.
    void CancelUpdate();
    // Removes the current row from the file and from memory (the removal is stored at once; a
    // following Update has nothing left to do). A pending new row is simply dropped.
    bool Delete();
    // Orders the rows ascending by the text of the named field (Compteur: by number; empty name:
    // the store's own order). The current row stays current. Memory only; the file is untouched.
    bool Sort(const QString &fieldName);
    QString sortField() const { return m_sortField; }
    // Criterion "Field = 'value'" (or without quotes), searched forward from the current row
    // (inclusive; from the first row when before it). Texts compare as the store compares them:
    // letter case ignored in every alphabet, and a NULL field never matches (not even '').
    // Found: that row is current; not found: EOF.
    bool Find(const QString &criterion);
    bool findCompteur(qint64 compteur);

    // Deletes the stored rows whose Compteur is listed, in one transaction of the file (one commit
    // for the group instead of one per row). A row the file refuses to give up stays, in memory and
    // in the file, and is added to kept; a row no longer in the file counts as deleted. False
    // (lastError()) when the file refused the transaction or its commit: then every listed row stays,
    // in memory as in the file. A pending row is stored first; the current row, if deleted, leaves
    // its place without a current row (as Delete does).
    bool deleteGroup(const std::vector<qint64> &compteurs, std::vector<qint64> *kept = nullptr);

    void beginStoreGroup(CommitBatching batching = CommitBatching());
    // Commits the waiting rows and ends the group. False (lastError()) when the file refused them:
    // they are gone from memory too.
    bool endStoreGroup();
    bool inStoreGroup() const { return m_group.on; }
    // Commits the rows waiting in the group now; the group goes on. False (lastError()) when the
    // file refused them: they are gone from memory too. A pending row stays pending.
    bool commitStoreGroup();
    // New rows stored in the group's open transaction, not committed yet.
    int waitingRowCount() const { return int(m_group.waiting.size()); }

    EditMode editMode() const { return m_mode; }
    QString lastError() const { return m_lastError; }

    // Row access by place in the present order, for the grid and the reports.
    int currentRow() const; // -1 without a current row
    void setCurrentRow(int row);
    QString value(int row, int position) const;
    // What a grid cell shows of that value (PackedRecord::shownField): a long text is not decoded whole.
    QString shownValue(int row, int position) const;
    bool isNullAt(int row, int position) const;
    qint64 compteurAt(int row) const; // 0 for the pending new row
    // A stored row as it stands in the file (rows 0 .. stored count - 1; not the pending new row).
    const PackedRecord &recordAt(int row) const { return m_rows[size_t(row)]; }
    int storedCount() const { return int(m_rows.size()); }

    // Heap and object bytes held by the rows (for the memory budget).
    qsizetype memoryBytes() const;

signals:
    void aboutToReset();
    void resetDone();
    void aboutToAppendRow(int row);
    void rowAppended(int row);
    void aboutToRemoveRow(int row);
    void rowRemoved(int row);
    void aboutToRemoveRows(int first, int last);
    void rowsRemoved(int first, int last);
    void rowChanged(int row);
    void currentRowChanged(int row);

private:
    bool hasCurrent() const;
    bool writeField(int position, const QString &value); // SetField() without the report
    bool storePending(); // stores any pending row; false when the file refused it
    void dropPendingNewRow();
    void cancelPendingNewRow(); // drops it and goes back to where AddNew began
    void setPosition(int pos, bool onDeleted = false);
    bool fail(const QString &text);
    qint64 insertPending();   // through the group's transaction when a group is on
    bool commitWaitingRows(); // false: refused, and the waiting rows left memory
    void dropWaitingRows();
    // Takes the rows whose Compteur is in gone out of memory, a run of neighbours at a time.
    void removeFromMemory(const std::unordered_set<qint64> &gone);

    CatalogueStore *m_store = nullptr;
    std::vector<PackedRecord> m_rows; // present order
    int m_pos = -1;                   // -1: BOF; RecordCount(): EOF
    bool m_onDeleted = false;
    struct Place {
        int pos = -1;
        bool onDeleted = false;
    } m_beforeAdd; // where the cursor stood when AddNew began
    EditMode m_mode = EditMode::None;
    PackedRecord::Values m_pending;
    std::bitset<CatalogueFields::Count> m_changed;
    QString m_sortField;
    QString m_lastError;
    struct StoreGroup {
        bool on = false;
        CommitBatching batching;
        std::unique_ptr<CatalogueTransaction> transaction; // open while rows wait
        std::vector<qint64> waiting;                       // their Compteur values
    } m_group;
};
