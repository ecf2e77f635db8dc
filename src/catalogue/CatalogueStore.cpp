#include "CatalogueStore.h"
#include "PathCodec.h"

#include "PosixFile.h"
#include "ProgramFolder.h"
#include "TextOrder.h"
#include "UnicodeLike.h"

#include <QFile>
#include <QFileInfo>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// SQLite's extended result code of a failure (-1 when it did not come from SQLite).
int extendedCode(const std::exception &error)
{
    const auto *e = dynamic_cast<const SQLite::Exception *>(&error);
    return e ? e->getExtendedErrorCode() : -1;
}

// Whether this process may write the file at path (effective ids, as the system decides it).
bool mayWrite(const QByteArray &path)
{
    return ::faccessat(AT_FDCWD, path.constData(), W_OK, AT_EACCESS) == 0;
}

// SQLite's primary result code of a failure (-1 when it did not come from SQLite).
int primaryCode(const std::exception &error)
{
    const auto *e = dynamic_cast<const SQLite::Exception *>(&error);
    return e && e->getErrorCode() >= 0 ? (e->getErrorCode() & 0xff) : -1;
}

// Binds a text by position; a null QString stays NULL, an empty one the empty text. The statement
// keeps its own copy, so the caller's buffer may go.
void bindText(SQLite::Statement &statement, int index, const QString &value)
{
    if (value.isNull())
        statement.bind(index);
    else
        statement.bind(index, utf8(value));
}

// Text affinity in SQLite's rules: the declared type names CHAR, CLOB or TEXT and no INT. Any other
// type could turn a text such as "007" into a number.
bool hasTextAffinity(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT")))
        return false;
    return type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
           type.contains(QLatin1String("TEXT"));
}

// The row a statement that selects the fields in table order stands on, straight from the file's
// UTF-8 into the packed row, without a detour through another encoding.
PackedRecord packedRow(SQLite::Statement &select)
{
    std::array<std::string_view, CatalogueFields::Count> values;
    for (int i = 1; i < CatalogueFields::Count; ++i) {
        const SQLite::Column column = select.getColumn(i);
        if (column.isNull()) {
            values[size_t(i)] = std::string_view();
            continue;
        }
        const char *text = column.getText(); // before getBytes(), as SQLite asks
        values[size_t(i)] = std::string_view(text, size_t(column.getBytes()));
    }
    return PackedRecord(select.getColumn(0).getInt64(), values);
}

// The catalogue's text order inside SQL, for the time of one read: the function that gives a text's
// table key (TextOrder::tableKey) as a blob, and the collation of TextOrder::compare for a column
// holding a text the tables cannot key. Byte-wise comparison of table keys is the tables' order.
class OrderFunctions
{
public:
    static constexpr const char *KeyFunction = "trakola_order_key";
    static constexpr const char *Collation = "trakola_order";

    explicit OrderFunctions(sqlite3 *db) : m_db(db)
    {
        if (sqlite3_create_function_v2(db, KeyFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, this, &key,
                                       nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_create_collation_v2(db, Collation, SQLITE_UTF8, &m_order, &compare, nullptr) != SQLITE_OK)
            throw SQLite::Exception(db, sqlite3_errcode(db));
    }
    ~OrderFunctions()
    {
        sqlite3_create_function_v2(m_db, KeyFunction, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
        sqlite3_create_collation_v2(m_db, Collation, SQLITE_UTF8, nullptr, nullptr, nullptr);
    }
    OrderFunctions(const OrderFunctions &) = delete;
    OrderFunctions &operator=(const OrderFunctions &) = delete;

    // False once a text has come that the tables cannot key.
    bool keysFit() const { return m_keysFit; }

private:
    static void key(sqlite3_context *context, int, sqlite3_value **argv)
    {
        auto *self = static_cast<OrderFunctions *>(sqlite3_user_data(context));
        if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        const std::string_view utf8(text ? text : "", size_t(sqlite3_value_bytes(argv[0])));
        if (!self->m_order.tableKey(utf8, self->m_key)) {
            self->m_keysFit = false;
            sqlite3_result_null(context);
            return;
        }
        sqlite3_result_blob(context, self->m_key.data(), int(self->m_key.size()), SQLITE_TRANSIENT);
    }
    static QString text(const void *utf8, int bytes)
    {
        const QString decoded = QString::fromUtf8(static_cast<const char *>(utf8), bytes);
        return decoded.isNull() ? QStringLiteral("") : decoded; // NULLs never reach a collation
    }
    static int compare(void *order, int aBytes, const void *a, int bBytes, const void *b)
    {
        return static_cast<const TextOrder *>(order)->compare(text(a, aBytes), text(b, bBytes));
    }

    sqlite3 *m_db;
    TextOrder m_order;
    std::string m_key;
    bool m_keysFit = true;
};

} // namespace

CatalogueStore::CatalogueStore(int busyTimeoutMs) : m_busyTimeoutMs(std::max(busyTimeoutMs, 0))
{
}

void CatalogueStore::setBusyTimeout(int ms)
{
    m_busyTimeoutMs = std::max(ms, 0);
    if (m_db)
        m_db->setBusyTimeout(m_busyTimeoutMs);
}

namespace
{

// The open connections of the process, for the Ctrl-C of the command line.
constexpr int kConnectionSlots = 16;
std::atomic<sqlite3 *> connections[kConnectionSlots];

void remember(sqlite3 *db)
{
    for (std::atomic<sqlite3 *> &slot : connections) {
        sqlite3 *none = nullptr;
        if (slot.compare_exchange_strong(none, db))
            return;
    }
}

void forget(sqlite3 *db)
{
    for (std::atomic<sqlite3 *> &slot : connections) {
        sqlite3 *expected = db;
        if (slot.compare_exchange_strong(expected, nullptr))
            return;
    }
}

quint32 bigEndian32(const unsigned char *p)
{
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// Whether the journal beside the file is another database's: one whose page size is not the
// file's, or whose copy of the first page (SQLite keeps it for every commit) holds neither the
// file's schema root nor a catalogue's table. A journal that tells neither is left to SQLite's own
// rule.
bool journalIsForeign(const QByteArray &name)
{
    const PosixFile::Fd journal = PosixFile::open(name + "-journal", O_RDONLY | O_NONBLOCK);
    const std::optional<struct stat> js = journal.isOpen() ? PosixFile::status(journal.get()) : std::nullopt;
    if (!js || !S_ISREG(js->st_mode) || js->st_size < 28)
        return false;
    unsigned char header[28];
    static const unsigned char magic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    if (PosixFile::readAt(journal.get(), reinterpret_cast<char *>(header), 28, 0) != 28 ||
        std::memcmp(header, magic, 8) != 0)
        return false; // no journal SQLite would play back
    const PosixFile::Fd file = PosixFile::open(name, O_RDONLY | O_NONBLOCK);
    unsigned char first[100];
    if (!file.isOpen() || PosixFile::readAt(file.get(), reinterpret_cast<char *>(first), 100, 0) != 100)
        return false;
    const qint64 pageSize = first[16] == 0 && first[17] == 1 ? 65536 : (qint64(first[16]) << 8 | first[17]);
    const qint64 journalPage = bigEndian32(header + 24);
    const qint64 sector = bigEndian32(header + 20);
    if (journalPage != pageSize)
        return true;
    if (sector < 28 || sector > 65536 || pageSize < 512)
        return false;
    qint64 records = bigEndian32(header + 8);
    const qint64 recordSize = 4 + pageSize + 4;
    if (records == 0xFFFFFFFF || records == 0)
        records = (qint64(js->st_size) - sector) / recordSize;
    QByteArray page(qsizetype(pageSize), Qt::Uninitialized), current(qsizetype(pageSize), Qt::Uninitialized);
    for (qint64 i = 0; i < records && i < 1000000; ++i) {
        const qint64 at = sector + i * recordSize;
        unsigned char number[4];
        if (PosixFile::readAt(journal.get(), reinterpret_cast<char *>(number), 4, at) != 4)
            return false;
        if (bigEndian32(number) != 1)
            continue;
        if (PosixFile::readAt(journal.get(), page.data(), pageSize, at + 4) != pageSize ||
            PosixFile::readAt(file.get(), current.data(), pageSize, 0) != pageSize)
            return false;
        // A commit changes the counters of the header (change counter, page count, free pages,
        // version), never the rest of the first page (the root of the schema table) unless it
        // changes the schema; then the journal's copy is still a catalogue's first page.
        const bool sameSchemaRoot =
            std::memcmp(page.constData() + 100, current.constData() + 100, size_t(pageSize - 100)) == 0;
        return !sameSchemaRoot && !page.contains("CREATE TABLE ListeMP3");
    }
    return false;
}

} // namespace

namespace
{

// Set for good by interruptEveryConnection: a statement that starts afterwards (the interrupt came
// between two statements) stops at its first progress check.
std::atomic<bool> everyStatementStops{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

int stopsWhenInterrupted(void *)
{
    return everyStatementStops.load(std::memory_order_relaxed) ? 1 : 0;
}

} // namespace

void CatalogueStore::interruptEveryConnection() noexcept
{
    everyStatementStops.store(true);
    for (std::atomic<sqlite3 *> &slot : connections)
        if (sqlite3 *db = slot.load())
            sqlite3_interrupt(db);
}

void CatalogueStore::guard(SQLite::Database &db)
{
    sqlite3 *const handle = db.getHandle();
    sqlite3_progress_handler(handle, 10000, stopsWhenInterrupted, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    db.exec("PRAGMA trusted_schema = OFF");
}

CatalogueStore::~CatalogueStore()
{
    close();
}

QString CatalogueStore::defaultPath()
{
    return ProgramFolder::file(QStringLiteral("Trakola.mdb"));
}

bool CatalogueStore::fail(Status status, const QString &text)
{
    m_insert.reset();
    if (m_db)
        forget(m_db->getHandle());
    m_db.reset();
    m_status = status;
    m_error = text;
    return false;
}

QString CatalogueStore::checkFile(Status &status)
{
    auto failed = [&status](Status s, const QString &text) {
        status = s;
        return text;
    };
    // The first read tells a database from any other file.
    try {
        SQLite::Statement table(*m_db,
                                "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'ListeMP3'");
        if (!table.executeStep())
            return failed(
                Status::NotACatalogue,
                QStringLiteral("Le fichier « %1 » n'est pas un catalogue Trakola : il ne contient pas "
                               "la table ListeMP3.")
                    .arg(m_path));
    } catch (const std::exception &e) {
        const int code = primaryCode(e);
        if (extendedCode(e) == SQLITE_READONLY_ROLLBACK)
            return failed(
                Status::CannotOpen,
                QStringLiteral("Impossible de lire le catalogue « %1 » : un enregistrement a été interrompu "
                               "(programme arrêté ou disque plein) et doit d'abord être annulé, ce qui "
                               "demande le droit d'écrire dans le catalogue et dans son dossier. Relancez "
                               "la commande avec ce droit : l'annulation se fait alors d'elle-même.")
                    .arg(m_path));
        if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
            return failed(Status::NotACatalogue,
                          QStringLiteral("Le fichier « %1 » n'est pas un catalogue Trakola (ce n'est pas une "
                                         "base de données lisible).")
                              .arg(m_path));
        return failed(
            Status::CannotOpen,
            QStringLiteral("Impossible de lire le catalogue « %1 » : %2").arg(m_path, reasonFor(e)));
    }

    // What would run on the program's own reads and writes: refused, whoever made the file.
    try {
        SQLite::Statement foreign(
            *m_db, "SELECT type, name FROM sqlite_master WHERE type = 'trigger' "
                   "OR (type = 'view' AND sql LIKE '%ListeMP3%') "
                   "OR (type = 'table' AND rootpage = 0 AND sql IS NOT NULL) ORDER BY rowid LIMIT 1");
        if (foreign.executeStep()) {
            const QString type = QString::fromUtf8(foreign.getColumn(0).getText());
            const QString object = QString::fromUtf8(foreign.getColumn(1).getText());
            const QString what = type == QLatin1String("trigger")
                                     ? QStringLiteral("un déclencheur « %1 »").arg(object)
                                 : type == QLatin1String("view")
                                     ? QStringLiteral("une vue « %1 » sur la table ListeMP3").arg(object)
                                     : QStringLiteral("une table virtuelle « %1 »").arg(object);
            return failed(
                Status::Untrusted,
                QStringLiteral("Le catalogue « %1 » contient %2, que ce programme ne crée jamais et qui "
                               "agirait sur ses lectures ou ses écritures : il n'est pas ouvert, et le "
                               "fichier n'a pas été modifié.")
                    .arg(m_path, what));
        }
    } catch (const std::exception &e) {
        return failed(
            Status::CannotOpen,
            QStringLiteral("Impossible de lire le catalogue « %1 » : %2").arg(m_path, reasonFor(e)));
    }

    QStringList names;
    QStringList types;
    bool keyOk = false;
    try {
        SQLite::Statement info(*m_db, "PRAGMA table_info(ListeMP3)");
        while (info.executeStep()) {
            names << QString::fromUtf8(info.getColumn(1).getText());
            types << QString::fromUtf8(info.getColumn(2).getText());
            if (names.size() == 1)
                keyOk = types.first().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0 &&
                        info.getColumn(5).getInt() == 1;
        }
    } catch (const std::exception &e) {
        return failed(
            Status::CannotOpen,
            QStringLiteral("Impossible de lire le catalogue « %1 » : %2").arg(m_path, reasonFor(e)));
    }
    QString problem;
    if (names.size() != CatalogueFields::Count)
        problem = QStringLiteral("%1 champs au lieu de %2").arg(names.size()).arg(CatalogueFields::Count);
    for (int i = 0; i < CatalogueFields::Count && problem.isEmpty(); ++i)
        if (names.at(i) != CatalogueFields::name(i))
            problem = QStringLiteral("champ %1 « %2 » au lieu de « %3 »")
                          .arg(i + 1)
                          .arg(names.at(i), CatalogueFields::name(i));
    if (problem.isEmpty() && !keyOk)
        problem = QStringLiteral("Compteur n'est pas un numéro automatique");
    for (int i = 1; i < CatalogueFields::Count && problem.isEmpty(); ++i)
        if (!hasTextAffinity(types.at(i)))
            problem =
                QStringLiteral("champ « %1 » de type « %2 » au lieu d'un texte")
                    .arg(names.at(i), types.at(i).isEmpty() ? QStringLiteral("sans type") : types.at(i));
    if (!problem.isEmpty())
        return failed(Status::WrongFields,
                      QStringLiteral("La table ListeMP3 du fichier « %1 » n'a pas les champs d'un catalogue "
                                     "Trakola (%2).")
                          .arg(m_path, problem));
    return QString();
}

QString CatalogueStore::checkPages(Status &status)
{
    QString verdict;
    try {
        SQLite::Statement check(*m_db, "PRAGMA quick_check");
        verdict = check.executeStep() ? QString::fromUtf8(check.getColumn(0).getText()) : QString();
    } catch (const std::exception &e) {
        const int code = primaryCode(e);
        if (code != SQLITE_CORRUPT && code != SQLITE_NOTADB) {
            status = Status::CannotOpen;
            return QStringLiteral("Impossible de lire le catalogue « %1 » : %2").arg(m_path, reasonFor(e));
        }
    }
    if (verdict == QLatin1String("ok"))
        return QString();
    status = Status::Damaged;
    return QStringLiteral(
               "Le catalogue « %1 » est endommagé : le contrôle de ses pages a échoué. Il n'a pas été "
               "modifié ; remettez à sa place une copie saine du fichier.")
        .arg(m_path);
}

bool CatalogueStore::open(const QString &path, Access access)
{
    close();
    m_path = path;
    m_error.clear();
    const QFileInfo info(path);
    if (!info.exists() && !ProgramFolder::preparationProblem(info.absolutePath()).isEmpty())
        return fail(Status::Missing,
                    QStringLiteral("Le catalogue « %1 » est introuvable : le dossier des données n'a "
                                   "pas pu être préparé. %2")
                        .arg(path, ProgramFolder::preparationProblem(info.absolutePath())));
    if (!info.exists())
        return fail(Status::Missing,
                    QStringLiteral("Le catalogue « %1 » est introuvable. Ce fichier est installé avec le "
                                   "programme et n'est jamais recréé automatiquement : réinstallez le "
                                   "programme ou remettez une copie du fichier à cet endroit.")
                        .arg(path));
    if (!info.isFile())
        return fail(
            Status::NotACatalogue,
            QStringLiteral("« %1 » n'est pas un catalogue Trakola : ce n'est pas un fichier.").arg(path));

    const bool writing = access == Access::ReadWrite;
    m_readOnly = !writing || !info.isWritable() || !QFileInfo(info.absolutePath()).isWritable();
    m_pagesChecked = false;
    m_sawDamage = false;
    // SQLite plays back any journal beside the file at the first read, whichever database it
    // comes from: another's would write its pages into this file.
    if (journalIsForeign(PathCodec::encode(info.absoluteFilePath())))
        return fail(
            Status::Untrusted,
            QStringLiteral("Le catalogue « %1 » n'est pas ouvert : le journal « %1-journal » qui se trouve à "
                           "côté de lui est celui d'une autre base de données, et le rejouer écrirait les "
                           "pages de celle-ci dans le catalogue. Le fichier n'a pas été modifié ; déplacez "
                           "ce journal ailleurs puis recommencez.")
                .arg(path));
    if (!writing)
        rollBackInterruptedWrite(info.absoluteFilePath());
    // Taken before SQLite opens the file: it may play back an interrupted write at its first read,
    // and a descriptor of this process closed while SQLite holds a lock would drop that lock.
    const QByteArray stateBefore = writing && m_checkRecord.isEnabled()
                                       ? PageCheckRecord::stateOf(info.absoluteFilePath())
                                       : QByteArray();
    try {
        // Without OPEN_CREATE: SQLite never creates the file, even if it vanishes in between. The
        // name goes to the system as its own bytes (no URI parsing). A connection is only ever used
        // by the thread that opened it: no mutex around each of SQLite's calls (a bulk read makes
        // millions of them).
        m_db = std::make_unique<SQLite::Database>(PathCodec::encode(info.absoluteFilePath()).toStdString(),
                                                  (writing ? SQLite::OPEN_READWRITE : SQLite::OPEN_READONLY) |
                                                      SQLite::OPEN_NOMUTEX,
                                                  m_busyTimeoutMs);
        guard(*m_db);
    } catch (const std::exception &e) {
        return fail(Status::CannotOpen,
                    QStringLiteral("Impossible d'ouvrir le catalogue « %1 » : %2").arg(path, reasonFor(e)));
    }
    remember(m_db->getHandle());
    Status status = Status::Open;
    QString problem = checkFile(status);
    if (status == Status::Open && writing && !m_checkRecord.matches(stateBefore)) {
        m_pagesChecked = true;
        problem = checkPages(status);
        if (status == Status::Open)
            m_checkRecord.remember(stateBefore);
        else
            m_checkRecord.forget();
    }
    if (status != Status::Open)
        return fail(status, problem);
    if (!registerUnicodeLike(*m_db))
        return fail(
            Status::CannotOpen,
            QStringLiteral("Impossible d'ouvrir le catalogue « %1 » : la comparaison des textes n'a pas "
                           "pu être installée.")
                .arg(path));
    // The file alone holds every stored change: no write-ahead log beside it. A busy file keeps its
    // current mode (another connection already uses it the same way).
    if (!m_readOnly)
        m_db->tryExec("PRAGMA journal_mode = DELETE");
    m_dataVersion = dataVersion();
    m_status = Status::Open;
    return true;
}

qint64 CatalogueStore::dataVersion() const
{
    try {
        SQLite::Statement version(*m_db, "PRAGMA data_version");
        return version.executeStep() ? version.getColumn(0).getInt64() : -1;
    } catch (const std::exception &) {
        return -1;
    }
}

void CatalogueStore::updateCheckRecord(bool onlyOurs)
{
    // Called with the connection closed, so that no lock of it is held (see stateBefore in open).
    if (onlyOurs)
        m_checkRecord.remember(PageCheckRecord::stateOf(QFileInfo(m_path).absoluteFilePath()));
    else
        m_checkRecord.forget();
}

void CatalogueStore::rollBackInterruptedWrite(const QString &file)
{
    // A writer that stopped in the middle of a commit (killed, a full disk, a size limit) leaves
    // its journal beside the file, to be played back before anyone reads; a read-only connection
    // may not do that and refuses to read. A read-write connection does it at its first read, under
    // SQLite's locks (a journal that a running writer still holds is left to it). It needs the right
    // to write the file and to remove the journal from the folder; without them, the read says so.
    const QByteArray name = PathCodec::encode(file);
    const std::optional<struct stat> journal = PosixFile::status(name + "-journal");
    if (!journal || !S_ISREG(journal->st_mode) || journal->st_size == 0)
        return;
    if (!mayWrite(name) || !mayWrite(PathCodec::encode(QFileInfo(file).absolutePath())))
        return;
    try {
        SQLite::Database db(name.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_NOMUTEX, BusyTimeoutMs);
        guard(db);
        SQLite::Statement first(db, "SELECT COUNT(*) FROM sqlite_master");
        first.executeStep();
    } catch (const std::exception &) {
        // The read-only open that follows reports what is wrong with the file.
    }
}

void CatalogueStore::close()
{
    const bool recorded = isOpen() && !m_readOnly && m_checkRecord.isEnabled();
    // The file as this connection leaves it is known sound when it was found sound at the open and
    // only this connection changed it since (no other connection's commit, no damage met, no
    // transaction left to roll back).
    bool onlyOurs = recorded && !m_sawDamage && !inTransaction() && m_dataVersion >= 0;
    if (onlyOurs) {
        m_db->setBusyTimeout(0); // a file another program holds now is not waited for: it is changing
        onlyOurs = dataVersion() == m_dataVersion;
    }
    m_insert.reset(); // a statement must not outlive its connection
    if (m_db)
        forget(m_db->getHandle());
    m_db.reset();
    if (recorded)
        updateCheckRecord(onlyOurs);
    if (m_status == Status::Open)
        m_status = Status::Closed;
}

void CatalogueStore::interrupt()
{
    if (m_db)
        sqlite3_interrupt(m_db->getHandle());
}

bool CatalogueStore::storeFailed(const QString &what, const QString &reason)
{
    m_error = what + QStringLiteral(" : ") + reason;
    return false;
}

QString CatalogueStore::reasonFor(const std::exception &error) const
{
    // French words for SQLite's primary result code; its own English text never reaches the user.
    const int code = primaryCode(error);
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral(
                   "le catalogue « %1 » est occupé par un autre programme ; réessayez dans un instant")
            .arg(m_path);
    case SQLITE_READONLY:
        return QStringLiteral("le catalogue « %1 » est en lecture seule").arg(m_path);
    case SQLITE_FULL:
        return QStringLiteral("le disque qui contient le catalogue « %1 » est plein").arg(m_path);
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return QStringLiteral("permission refusée sur le catalogue « %1 » ou sur son dossier").arg(m_path);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("le catalogue « %1 » est endommagé").arg(m_path);
    case SQLITE_IOERR:
        return QStringLiteral(
                   "erreur de lecture ou d'écriture sur le disque qui contient le catalogue « %1 »")
            .arg(m_path);
    case SQLITE_NOMEM:
        return QStringLiteral("mémoire insuffisante pour le catalogue « %1 »").arg(m_path);
    case SQLITE_CONSTRAINT:
    case SQLITE_ABORT:
        return QStringLiteral("le catalogue « %1 » a refusé la modification").arg(m_path);
    default:
        return code >= 0 ? QStringLiteral("erreur de la base de données (code %1) sur le catalogue « %2 »")
                               .arg(code)
                               .arg(m_path)
                         : QStringLiteral("erreur inattendue sur le catalogue « %1 »").arg(m_path);
    }
}

bool CatalogueStore::storeFailed(const QString &what, const std::exception &error)
{
    const int code = primaryCode(error);
    if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
        m_sawDamage = true;
    return storeFailed(what, reasonFor(error));
}

qint64 CatalogueStore::insertRecord(const Values &values)
{
    m_error.clear();
    const QString what = QStringLiteral("Ajout refusé");
    if (!isOpen()) {
        storeFailed(QStringLiteral("Ajout impossible"), QStringLiteral("le catalogue n'est pas ouvert"));
        return 0;
    }
    // The texts stay in these buffers until the statement has run: SQLite reads them in place.
    std::array<std::string, CatalogueFields::Count> texts;
    qint64 id = 0;
    try {
        if (!m_insert) {
            QString marks;
            for (int i = 1; i < CatalogueFields::Count; ++i)
                marks += i == 1 ? QStringLiteral("?") : QStringLiteral(",?");
            m_insert = std::make_unique<SQLite::Statement>(
                *m_db, utf8(QStringLiteral("INSERT INTO ListeMP3 (%1) VALUES (%2)")
                                .arg(CatalogueFields::quotedList(1), marks)));
        }
        for (int i = 1; i < CatalogueFields::Count; ++i) {
            const QString &value = values[size_t(i)];
            if (value.isNull()) {
                m_insert->bind(i);
            } else {
                texts[size_t(i)] = utf8(value);
                m_insert->bindNoCopy(i, texts[size_t(i)]);
            }
        }
        m_insert->exec();
        id = m_db->getLastInsertRowid();
    } catch (const std::exception &e) {
        storeFailed(what, e);
    }
    // Done with the statement: a COMMIT must not find it still running, nor the buffers bound.
    if (m_insert) {
        m_insert->tryReset();
        m_insert->clearBindings();
    }
    if (id <= 0 && m_error.isEmpty())
        storeFailed(what, QStringLiteral("aucun numéro attribué"));
    return m_error.isEmpty() ? id : 0;
}

bool CatalogueStore::updateRecord(qint64 compteur, const QVector<std::pair<int, QString>> &fields)
{
    m_error.clear();
    const QString what = QStringLiteral("Modification refusée");
    if (!isOpen())
        return storeFailed(QStringLiteral("Modification impossible"),
                           QStringLiteral("le catalogue n'est pas ouvert"));
    if (fields.isEmpty())
        return true;
    QStringList sets;
    for (const auto &f : fields) {
        if (f.first < 1 || f.first >= CatalogueFields::Count)
            return storeFailed(what, QStringLiteral("champ inconnu"));
        sets << CatalogueFields::quoted(f.first) + QStringLiteral(" = ?");
    }
    try {
        SQLite::Statement update(*m_db, utf8(QStringLiteral("UPDATE ListeMP3 SET %1 WHERE Compteur = ?")
                                                 .arg(sets.join(QStringLiteral(", ")))));
        int index = 1;
        for (const auto &f : fields)
            bindText(update, index++, f.second);
        update.bind(index, int64_t(compteur));
        if (update.exec() < 1)
            return storeFailed(what,
                               QStringLiteral("la ligne %1 n'est plus dans le catalogue").arg(compteur));
    } catch (const std::exception &e) {
        return storeFailed(what, e);
    }
    return true;
}

bool CatalogueStore::deleteRecord(qint64 compteur)
{
    m_error.clear();
    if (!isOpen())
        return storeFailed(QStringLiteral("Suppression impossible"),
                           QStringLiteral("le catalogue n'est pas ouvert"));
    try {
        // The row and its file state go together (a savepoint nests in a transaction already open).
        m_db->exec("SAVEPOINT suppression");
        try {
            SQLite::Statement remove(*m_db, "DELETE FROM ListeMP3 WHERE Compteur = ?");
            remove.bind(1, int64_t(compteur));
            remove.exec();
            removeFileState(compteur);
            m_db->exec("RELEASE suppression");
        } catch (const std::exception &) {
            m_db->tryExec("ROLLBACK TO suppression");
            m_db->tryExec("RELEASE suppression");
            throw;
        }
    } catch (const std::exception &e) {
        return storeFailed(QStringLiteral("Suppression refusée"), e);
    }
    return true;
}

bool CatalogueStore::transactionStatement(const char *statement, const QString &what)
{
    m_error.clear();
    if (!isOpen())
        return storeFailed(what, QStringLiteral("le catalogue n'est pas ouvert"));
    try {
        m_db->exec(statement);
    } catch (const std::exception &e) {
        return storeFailed(what, e);
    }
    return true;
}

bool CatalogueStore::beginTransaction()
{
    return transactionStatement("BEGIN IMMEDIATE", QStringLiteral("Enregistrement impossible"));
}

bool CatalogueStore::commitTransaction()
{
    return transactionStatement("COMMIT", QStringLiteral("Enregistrement refusé"));
}

void CatalogueStore::rollbackTransaction()
{
    // Fails harmlessly when SQLite has already rolled the transaction back on its own (a full disk).
    if (isOpen())
        m_db->tryExec("ROLLBACK");
}

bool CatalogueStore::inTransaction() const
{
    return isOpen() && sqlite3_get_autocommit(m_db->getHandle()) == 0;
}

qint64 CatalogueStore::rowCount() const
{
    if (!isOpen())
        return -1;
    try {
        SQLite::Statement count(*m_db, "SELECT COUNT(*) FROM ListeMP3");
        return count.executeStep() ? count.getColumn(0).getInt64() : -1;
    } catch (const std::exception &) {
        return -1;
    }
}

bool CatalogueStore::whereClause(const RecordFilter &filter, QString &clause)
{
    clause.clear();
    if (filter.field < 0)
        return true;
    const QString field = CatalogueFields::quoted(filter.field);
    if (field.isEmpty())
        return false;
    clause = QStringLiteral(" WHERE %1 LIKE ?").arg(field);
    return true;
}

bool CatalogueStore::selectRecords(const RecordFilter &filter, std::vector<PackedRecord> &rows)
{
    rows.clear();
    m_error.clear();
    const QString what = QStringLiteral("Lecture impossible");
    if (!isOpen())
        return storeFailed(what, QStringLiteral("le catalogue n'est pas ouvert"));
    QString condition;
    if (!whereClause(filter, condition))
        return storeFailed(what, QStringLiteral("champ inconnu"));
    try {
        // Through SQLite's own calls rather than the wrapper's: its column objects share the
        // statement (two atomic counts per field read, millions for a large catalogue).
        sqlite3 *const db = m_db->getHandle();
        auto check = [db](int result) {
            if (result != SQLITE_OK)
                throw SQLite::Exception(db, result);
        };
        sqlite3_stmt *prepared = nullptr;
        const std::string sql = utf8(QStringLiteral("SELECT %1 FROM ListeMP3%2 ORDER BY Compteur LIMIT ?")
                                         .arg(CatalogueFields::quotedList(), condition));
        check(sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &prepared, nullptr));
        const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> select(prepared, sqlite3_finalize);
        const std::string pattern = utf8(filter.pattern);
        if (filter.field >= 0)
            check(sqlite3_bind_text(prepared, 1, pattern.c_str(), int(pattern.size()), SQLITE_STATIC));
        check(sqlite3_bind_int64(prepared, filter.field >= 0 ? 2 : 1, filter.limit < 0 ? -1 : filter.limit));
        // The texts go from the file's UTF-8 into the packed rows without a detour through another
        // encoding.
        std::array<std::string_view, CatalogueFields::Count> values;
        int step;
        while ((step = sqlite3_step(prepared)) == SQLITE_ROW) {
            for (int i = 1; i < CatalogueFields::Count; ++i) {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(prepared, i));
                if (!text && sqlite3_errcode(db) == SQLITE_NOMEM)
                    throw SQLite::Exception(db, SQLITE_NOMEM);
                // The text first, then its length, as SQLite asks; a NULL field has no text.
                values[size_t(i)] = text ? std::string_view(text, size_t(sqlite3_column_bytes(prepared, i)))
                                         : std::string_view();
            }
            rows.emplace_back(qint64(sqlite3_column_int64(prepared, 0)), values);
        }
        if (step != SQLITE_DONE)
            throw SQLite::Exception(db, step);
    } catch (const std::exception &e) {
        rows.clear();
        return storeFailed(what, e);
    }
    return true;
}

bool CatalogueStore::selectOrder(const RecordFilter &filter, int orderPosition,
                                 std::vector<qint64> &compteurs)
{
    compteurs.clear();
    m_error.clear();
    const QString what = QStringLiteral("Lecture impossible");
    if (!isOpen())
        return storeFailed(what, QStringLiteral("le catalogue n'est pas ouvert"));
    QString condition;
    const QString field = orderPosition > 0 ? CatalogueFields::quoted(orderPosition) : QString();
    if (!whereClause(filter, condition) || (orderPosition > 0 && field.isEmpty()))
        return storeFailed(what, QStringLiteral("champ inconnu"));
    try {
        const OrderFunctions functions(m_db->getHandle());
        // Whether the whole read kept to the table keys (known once the first row comes out of the
        // sort, which has taken every row by then).
        const auto read = [&](const QString &orderBy, bool byKeys) {
            SQLite::Statement select(
                *m_db,
                utf8(QStringLiteral("SELECT Compteur FROM ListeMP3%1 ORDER BY %2").arg(condition, orderBy)));
            if (filter.field >= 0)
                select.bind(1, utf8(filter.pattern));
            while (select.executeStep()) {
                if (byKeys && !functions.keysFit())
                    return false;
                compteurs.push_back(select.getColumn(0).getInt64());
            }
            return !byKeys || functions.keysFit();
        };
        if (orderPosition <= 0) {
            read(QStringLiteral("Compteur"), false);
        } else if (!read(QStringLiteral("%1(%2), Compteur")
                             .arg(QLatin1String(OrderFunctions::KeyFunction), field),
                         true)) {
            // A text the tables cannot key: the collator orders the whole column, as TextOrder does.
            compteurs.clear();
            read(QStringLiteral("CAST(%2 AS TEXT) COLLATE %1, Compteur")
                     .arg(QLatin1String(OrderFunctions::Collation), field),
                 false);
        }
    } catch (const std::exception &e) {
        compteurs.clear();
        return storeFailed(what, e);
    }
    return true;
}

bool CatalogueStore::selectByCompteur(const std::vector<qint64> &ascending, std::vector<PackedRecord> &rows)
{
    rows.clear();
    m_error.clear();
    const QString what = QStringLiteral("Lecture impossible");
    if (!isOpen())
        return storeFailed(what, QStringLiteral("le catalogue n'est pas ouvert"));
    // One read transaction for the lot: the file is locked once, and only while they are read.
    const bool ownTransaction = !inTransaction();
    if (ascending.empty())
        return true;
    // Values close together (the store's own order) are read as one run of the table, keeping the
    // listed ones; scattered values (a sorted order) one by one.
    const qint64 first = ascending.front(), last = ascending.back();
    const bool run = last - first < 2 * qint64(ascending.size());
    try {
        SQLite::Statement select(
            *m_db, utf8(QStringLiteral("SELECT %1 FROM ListeMP3 WHERE %2")
                            .arg(CatalogueFields::quotedList(),
                                 run ? QStringLiteral("Compteur BETWEEN ? AND ? ORDER BY Compteur")
                                     : QStringLiteral("Compteur = ?"))));
        if (ownTransaction)
            m_db->exec("BEGIN");
        if (run) {
            select.bind(1, int64_t(first));
            select.bind(2, int64_t(last));
            auto wanted = ascending.begin();
            while (select.executeStep()) {
                const qint64 compteur = select.getColumn(0).getInt64();
                wanted = std::lower_bound(wanted, ascending.end(), compteur);
                if (wanted != ascending.end() && *wanted == compteur)
                    rows.push_back(packedRow(select));
            }
        } else {
            for (const qint64 compteur : ascending) {
                select.bind(1, int64_t(compteur));
                if (select.executeStep())
                    rows.push_back(packedRow(select));
                select.reset();
            }
        }
        if (ownTransaction)
            m_db->exec("COMMIT");
    } catch (const std::exception &e) {
        if (ownTransaction)
            m_db->tryExec("ROLLBACK");
        rows.clear();
        return storeFailed(what, e);
    }
    return true;
}
