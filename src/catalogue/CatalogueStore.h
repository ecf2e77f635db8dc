#pragma once
// One connection to the catalogue file Trakola.mdb: opens it read-write in shared mode (other
// connections may read and write the same file at the same time), checks that it is a catalogue,
// and runs the three stores (new row, edit, deletion), each one statement committed at once, or
// several new rows committed together inside a CatalogueTransaction.
//
// The file is never created here: a missing file, a file that is not a SQLite database, or a file
// without table ListeMP3 and its fields (names, order, text types) is refused with a French message
// (errorText()). Opened for writing, the file's pages are checked first (PRAGMA quick_check): a
// damaged catalogue is refused rather than written into, which could spread the damage. With a
// check record (setCheckRecord), that check reads every page only when the file is not as this
// program left it: the record keeps the file's state after a check found it sound, and again when
// a connection that saw no other writer closes; anything else that changes the file since (another
// program, a copy, a damaged disk write, an interrupted write) changes that state. Opened for
// reading only, nothing about the file changes (not even its journal mode), except that the journal
// of a write that was interrupted is played back first when the process may write there (otherwise
// the open says why it cannot read).
//
// Every connection compares texts with the catalogue's LIKE: letter case ignored in every alphabet
// (see UnicodeLike.h). Reads take a typed filter, never SQL text.

#include "CatalogueFields.h"
#include "FileState.h"
#include "PackedRecord.h"
#include "PageCheckRecord.h"

#include <QHash>
#include <QString>
#include <QVector>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace SQLite
{
class Database;
class Statement;
} // namespace SQLite

// The rows a read selects: every row, or those whose field matches a LIKE pattern under the
// catalogue's text comparison ("%" any run, "_" one character, letter case ignored).
struct RecordFilter {
    int field = -1; // position in CatalogueFields; -1: every row
    QString pattern;
    int limit = -1; // at most this many rows (the first in Compteur order); -1: no limit

    static RecordFilter everyRow() { return {}; }
    static RecordFilter fieldLike(int field, const QString &pattern, int limit = -1)
    {
        return {field, pattern, limit};
    }
};

class CatalogueStore
{
public:
    // Untrusted: the schema holds what this program never makes and that would run on its reads or
    // writes (a trigger, a view over ListeMP3, a virtual table), or a journal of another database
    // waits beside the file; the file is not opened and not changed.
    enum class Status { Closed, Open, Missing, NotACatalogue, WrongFields, Damaged, CannotOpen, Untrusted };
    enum class Access { ReadWrite, ReadOnly };
    // How long a store waits by default for another process holding the file before giving up.
    static constexpr int BusyTimeoutMs = 5000;

    // busyTimeoutMs: how long a store waits for another process holding the file.
    explicit CatalogueStore(int busyTimeoutMs = BusyTimeoutMs);
    ~CatalogueStore();
    CatalogueStore(const CatalogueStore &) = delete;
    CatalogueStore &operator=(const CatalogueStore &) = delete;

    // Trakola.mdb in the program folder.
    static QString defaultPath();

    bool open(const QString &path = defaultPath(), Access access = Access::ReadWrite);
    // Where the state of the file last known sound is kept (see above); empty: every open for
    // writing checks every page. Takes effect at the next open.
    void setCheckRecord(const QString &recordFile) { m_checkRecord = PageCheckRecord(recordFile); }
    // Whether the last open for writing read every page to check them (false: the file was as
    // the check record says this program left it).
    bool pagesChecked() const { return m_pagesChecked; }
    // The wait for a busy file, for the connection open now and the next ones.
    void setBusyTimeout(int ms);
    int busyTimeout() const { return m_busyTimeoutMs; }
    void close();
    bool isOpen() const { return m_status == Status::Open; }
    bool isReadOnly() const { return m_readOnly; }
    Status status() const { return m_status; }
    QString path() const { return m_path; }
    // French text for the last failed open or store; empty after a success.
    QString errorText() const { return m_error; }

    using Values = PackedRecord::Values; // by position; [0] (Compteur) is ignored when storing

    // Appends one row; returns its Compteur (> 0), or 0 when the store refused it. Inside a
    // CatalogueTransaction the row is stored only when the transaction commits.
    qint64 insertRecord(const Values &values);
    // Writes the given fields (position, text) of row compteur. False when the row is no longer in
    // the file or the store refused it; then nothing of the row changed.
    bool updateRecord(qint64 compteur, const QVector<std::pair<int, QString>> &fields);
    // Reads the rows that the filter selects, in Compteur order, straight from the file's UTF-8.
    // False with errorText() when the read fails or the filter names no field (rows then empty).
    bool selectRecords(const RecordFilter &filter, std::vector<PackedRecord> &rows);
    // The Compteur of every row the filter selects (its limit is not used), in the order of the
    // field at orderPosition: by text exactly as TextOrder orders the selected rows, equal texts
    // (and NULLs, which come first) in Compteur order; position 0 gives Compteur order. The sort
    // runs inside SQLite, which keeps only a little of it in memory at a time. False with
    // errorText() when the read fails (compteurs then empty).
    bool selectOrder(const RecordFilter &filter, int orderPosition, std::vector<qint64> &compteurs);
    // The rows of the given Compteur values (ascending), read in one read transaction; a row no
    // longer in the file is left out. False with errorText() when the read fails.
    bool selectByCompteur(const std::vector<qint64> &ascending, std::vector<PackedRecord> &rows);
    // Rows in the file now (other connections' rows included); -1 when it cannot be read.
    qint64 rowCount() const;
    // Removes row compteur; a row that is no longer in the file counts as removed.
    bool deleteRecord(qint64 compteur);
    // True while a transaction of this connection is open. A store that fails inside one may end
    // it (SQLite rolls back the whole transaction on a full disk or an I/O error).
    bool inTransaction() const;
    // Stops the read or store running on this connection from another thread (it then fails);
    // nothing happens when none runs. The connection must stay open meanwhile.
    void interrupt();
    // Stops whatever statement runs on every open connection of the process, and every statement
    // that starts afterwards: safe in a signal handler (Ctrl-C of the command line). For good.
    static void interruptEveryConnection() noexcept;
    // What every connection to a catalogue gets before its first statement: the schema cannot run
    // the program's own functions (trusted_schema off), and no statement may write SQLite's own
    // tables or damage the file on purpose (defensive mode).
    static void guard(SQLite::Database &db);

    // The file states beside ListeMP3 (FileState.h): what each row's file was when it was read.
    // A catalogue without their table works as before; createFileStates() makes it (inside the
    // caller's transaction when one is open). A row's state goes with the row (deleteRecord).
    bool hasFileStates() const;
    bool createFileStates();
    // Every stored state by Compteur; false with errorText() when the read fails (none is an empty
    // table, or no table).
    bool selectFileStates(QHash<qint64, FileState> &states);
    // Every row's Compteur and Nom_Fichier with its state (none without one), in Compteur order,
    // read in one statement; false with errorText() when the read fails.
    struct NamedState {
        qint64 compteur = 0;
        QString storedName;
        std::optional<FileState> state;
    };
    bool selectNamedStates(std::vector<NamedState> &rows);
    // Stores (or replaces) the state of row compteur.
    bool storeFileState(qint64 compteur, const FileState &state);

private:
    friend class CatalogueTransaction;
    // The transaction statements, for CatalogueTransaction only. BEGIN IMMEDIATE takes the writer
    // lock at once (waiting up to the busy timeout for another writer); a failed COMMIT leaves the
    // transaction open, to be rolled back.
    bool beginTransaction();
    bool commitTransaction();
    void rollbackTransaction();
    bool transactionStatement(const char *statement, const QString &what);

    // Removes the state of row compteur, when the catalogue keeps states; throws on a failure.
    void removeFileState(qint64 compteur);
    bool fail(Status status, const QString &text);
    bool storeFailed(const QString &what, const QString &reason);
    bool storeFailed(const QString &what, const std::exception &error);
    // Plays back the journal of an interrupted write before a read-only open, when this process
    // may write the file and its folder.
    void rollBackInterruptedWrite(const QString &file);
    QString checkFile(Status &status);
    QString checkPages(Status &status);
    QString reasonFor(const std::exception &error) const;
    // " WHERE field LIKE ?" for a filter on a field, empty for every row; false for an unknown field.
    static bool whereClause(const RecordFilter &filter, QString &clause);
    qint64 dataVersion() const;
    // At close: the file's state is kept as sound when only this connection wrote since the check.
    void updateCheckRecord(bool onlyOurs);

    std::unique_ptr<SQLite::Database> m_db;
    // The INSERT statement, prepared once per connection: a long add stores many rows in a row.
    std::unique_ptr<SQLite::Statement> m_insert;
    QString m_path;
    QString m_error;
    Status m_status = Status::Closed;
    bool m_readOnly = false;
    int m_busyTimeoutMs;
    PageCheckRecord m_checkRecord;
    bool m_pagesChecked = false;
    bool m_sawDamage = false;  // a read or store of this connection met a damaged page
    qint64 m_dataVersion = -1; // other connections' commits move it on
};
