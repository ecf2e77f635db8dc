#include "CatalogueStore.h"

#include "CatalogueFields.h"
#include "ProgramFolder.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QVariant>

#include <sqlite3.h>

namespace {

QAtomicInt connectionSerial;

// A NULL for a null QString, the text otherwise (Qt binds a null QString as an empty text).
QVariant bindable(const QString &value)
{
    return value.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(value);
}

int primaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}

} // namespace

CatalogueStore::CatalogueStore(const QString &connectionPrefix)
    : m_connection(QStringLiteral("%1-%2").arg(connectionPrefix).arg(connectionSerial.fetchAndAddRelaxed(1)))
{
}

CatalogueStore::~CatalogueStore()
{
    close();
}

QString CatalogueStore::defaultPath()
{
    return ProgramFolder::file(QStringLiteral("Trakola.mdb"));
}

QSqlDatabase CatalogueStore::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

sqlite3 *CatalogueStore::handle() const
{
    if (!isOpen())
        return nullptr;
    const QVariant h = database().driver()->handle();
    return h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3 *const *>(h.constData())
                                                                  : nullptr;
}

void CatalogueStore::dropConnection()
{
    sqlite3_finalize(m_insert); // a statement must not outlive its connection
    m_insert = nullptr;
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
}

bool CatalogueStore::fail(Status status, const QString &text)
{
    dropConnection();
    m_status = status;
    m_error = text;
    return false;
}

namespace {

// Tells a catalogue from any other file; on a problem sets status and returns the message.
QString checkFile(const QSqlDatabase &db, const QString &path, CatalogueStore::Status &status)
{
    using Status = CatalogueStore::Status;
    auto failed = [&status](Status s, const QString &text) {
        status = s;
        return text;
    };
    QSqlQuery q(db);
    // The first read tells a database from any other file.
    if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'ListeMP3'"))) {
        const int code = primaryCode(q.lastError());
        if (code == 26 /* SQLITE_NOTADB */ || code == 11 /* SQLITE_CORRUPT */)
            return failed(Status::NotACatalogue,
                        QStringLiteral("Le fichier « %1 » n'est pas un catalogue Trakola (ce n'est pas une "
                                       "base de données lisible).")
                            .arg(path));
        return failed(Status::CannotOpen, QStringLiteral("Impossible de lire le catalogue « %1 » : %2")
                                            .arg(path, q.lastError().text()));
    }
    if (!q.next())
        return failed(Status::NotACatalogue,
                    QStringLiteral("Le fichier « %1 » n'est pas un catalogue Trakola : il ne contient pas "
                                   "la table ListeMP3.")
                        .arg(path));
    q.finish();

    if (!q.exec(QStringLiteral("PRAGMA table_info(ListeMP3)")))
        return failed(Status::CannotOpen, QStringLiteral("Impossible de lire le catalogue « %1 » : %2")
                                            .arg(path, q.lastError().text()));
    QStringList found;
    bool keyOk = false;
    while (q.next()) {
        found << q.value(1).toString();
        if (found.size() == 1)
            keyOk = q.value(2).toString().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0
                    && q.value(5).toInt() == 1;
    }
    q.finish();
    QString problem;
    if (found.size() != CatalogueFields::Count)
        problem = QStringLiteral("%1 champs au lieu de %2").arg(found.size()).arg(CatalogueFields::Count);
    else
        for (int i = 0; i < CatalogueFields::Count && problem.isEmpty(); ++i)
            if (found.at(i) != CatalogueFields::name(i))
                problem = QStringLiteral("champ %1 « %2 » au lieu de « %3 »")
                              .arg(i + 1)
                              .arg(found.at(i), CatalogueFields::name(i));
    if (problem.isEmpty() && !keyOk)
        problem = QStringLiteral("Compteur n'est pas un numéro automatique");
    if (!problem.isEmpty())
        return failed(Status::WrongFields,
                    QStringLiteral("La table ListeMP3 du fichier « %1 » n'a pas les champs d'un catalogue "
                                   "Trakola (%2).")
                        .arg(path, problem));

    return QString();
}

} // namespace

bool CatalogueStore::open(const QString &path)
{
    close();
    m_path = path;
    m_error.clear();
    const QFileInfo info(path);
    if (!info.exists())
        return fail(Status::Missing,
                    QStringLiteral("Le catalogue « %1 » est introuvable. Ce fichier est installé avec le "
                                   "programme et n'est jamais recréé automatiquement : réinstallez le "
                                   "programme ou remettez une copie du fichier à cet endroit.")
                        .arg(path));
    if (!info.isFile())
        return fail(Status::NotACatalogue,
                    QStringLiteral("« %1 » n'est pas un catalogue Trakola : ce n'est pas un fichier.").arg(path));

    m_readOnly = !info.isWritable() || !QFileInfo(info.absolutePath()).isWritable();
    Status status = Status::Open;
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        // "mode=rw": SQLite must never create the file, even if it vanishes in between.
        db.setDatabaseName(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                           + QStringLiteral("?mode=rw"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        if (!db.open()) {
            status = Status::CannotOpen;
            problem = QStringLiteral("Impossible d'ouvrir le catalogue « %1 » : %2").arg(path, db.lastError().driverText());
        } else {
            problem = checkFile(db, path, status);
        }
        // The file alone holds every stored change: no write-ahead log beside it. A busy file keeps
        // its current mode (another connection already uses it the same way).
        if (status == Status::Open && !m_readOnly)
            QSqlQuery(db).exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    if (status != Status::Open)
        return fail(status, problem);
    m_status = Status::Open;
    return true;
}

void CatalogueStore::close()
{
    dropConnection();
    if (m_status == Status::Open)
        m_status = Status::Closed;
}

bool CatalogueStore::storeFailed(const QString &what, const QString &driverText)
{
    m_error = what + QStringLiteral(" : ") + driverText;
    return false;
}

namespace {

// French text for a refused store: SQLite's primary result code, the driver's text otherwise.
QString storeErrorText(int code, const QString &driverText, const QString &path)
{
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("le catalogue « %1 » est occupé par un autre programme ; réessayez dans un instant")
            .arg(path);
    case SQLITE_READONLY:
        return QStringLiteral("le catalogue « %1 » est en lecture seule").arg(path);
    case SQLITE_FULL:
        return QStringLiteral("le disque qui contient le catalogue « %1 » est plein").arg(path);
    default:
        return driverText;
    }
}

QString storeErrorText(const QSqlError &error, const QString &path)
{
    return storeErrorText(primaryCode(error), error.text(), path);
}

} // namespace

qint64 CatalogueStore::insertRecord(const Values &values)
{
    m_error.clear();
    if (!isOpen()) {
        storeFailed(QStringLiteral("Ajout impossible"), QStringLiteral("le catalogue n'est pas ouvert"));
        return 0;
    }
    sqlite3 *db = handle();
    if (!db) {
        storeFailed(QStringLiteral("Ajout impossible"), QStringLiteral("connexion SQLite introuvable"));
        return 0;
    }
    // SQLite's own calls, with the statement prepared once: the texts go to the file as UTF-8
    // without a detour through QVariant and UTF-16, which a long add feels row after row.
    if (!m_insert) {
        QString marks;
        for (int i = 1; i < CatalogueFields::Count; ++i)
            marks += i == 1 ? QStringLiteral("?") : QStringLiteral(",?");
        const QByteArray statement = QStringLiteral("INSERT INTO ListeMP3 (%1) VALUES (%2)")
                                         .arg(CatalogueFields::quotedList(1), marks)
                                         .toUtf8();
        if (sqlite3_prepare_v2(db, statement.constData(), int(statement.size()), &m_insert, nullptr) != SQLITE_OK) {
            const QString text = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(m_insert);
            m_insert = nullptr;
            storeFailed(QStringLiteral("Ajout refusé"), storeErrorText(sqlite3_errcode(db) & 0xff, text, m_path));
            return 0;
        }
    }
    std::array<QByteArray, 20> utf8;
    for (int i = 1; i < CatalogueFields::Count; ++i) {
        const QString &value = values[size_t(i)];
        if (value.isNull()) {
            sqlite3_bind_null(m_insert, i);
        } else {
            utf8[size_t(i)] = value.toUtf8();
            // constData() of an empty array is "", never null: an empty text stays an empty text.
            sqlite3_bind_text(m_insert, i, utf8[size_t(i)].constData(), int(utf8[size_t(i)].size()), SQLITE_STATIC);
        }
    }
    const int rc = sqlite3_step(m_insert);
    const int code = sqlite3_errcode(db) & 0xff;
    const QString text = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(db));
    const qint64 id = rc == SQLITE_DONE ? qint64(sqlite3_last_insert_rowid(db)) : 0;
    // Done with the statement: a COMMIT must not find it still running, nor keep the texts bound.
    sqlite3_reset(m_insert);
    sqlite3_clear_bindings(m_insert);
    if (rc != SQLITE_DONE) {
        storeFailed(QStringLiteral("Ajout refusé"), storeErrorText(code, text, m_path));
        return 0;
    }
    if (id <= 0) {
        storeFailed(QStringLiteral("Ajout refusé"), QStringLiteral("aucun numéro attribué"));
        return 0;
    }
    return id;
}

bool CatalogueStore::updateRecord(qint64 compteur, const QVector<std::pair<int, QString>> &fields)
{
    m_error.clear();
    if (!isOpen())
        return storeFailed(QStringLiteral("Modification impossible"), QStringLiteral("le catalogue n'est pas ouvert"));
    if (fields.isEmpty())
        return true;
    QStringList sets;
    for (const auto &f : fields) {
        if (f.first < 1 || f.first >= CatalogueFields::Count)
            return storeFailed(QStringLiteral("Modification refusée"), QStringLiteral("champ inconnu"));
        sets << CatalogueFields::quoted(CatalogueFields::name(f.first)) + QStringLiteral(" = ?");
    }
    QSqlQuery q(database());
    q.prepare(QStringLiteral("UPDATE ListeMP3 SET %1 WHERE Compteur = ?").arg(sets.join(QStringLiteral(", "))));
    for (const auto &f : fields)
        q.addBindValue(bindable(f.second));
    q.addBindValue(compteur);
    if (!q.exec())
        return storeFailed(QStringLiteral("Modification refusée"), storeErrorText(q.lastError(), m_path));
    if (q.numRowsAffected() < 1)
        return storeFailed(QStringLiteral("Modification refusée"),
                           QStringLiteral("la ligne %1 n'est plus dans le catalogue").arg(compteur));
    return true;
}

bool CatalogueStore::deleteRecord(qint64 compteur)
{
    m_error.clear();
    if (!isOpen())
        return storeFailed(QStringLiteral("Suppression impossible"), QStringLiteral("le catalogue n'est pas ouvert"));
    QSqlQuery q(database());
    q.prepare(QStringLiteral("DELETE FROM ListeMP3 WHERE Compteur = ?"));
    q.addBindValue(compteur);
    if (!q.exec())
        return storeFailed(QStringLiteral("Suppression refusée"), storeErrorText(q.lastError(), m_path));
    return true;
}

bool CatalogueStore::transactionStatement(const QString &statement, const QString &what)
{
    m_error.clear();
    if (!isOpen())
        return storeFailed(what, QStringLiteral("le catalogue n'est pas ouvert"));
    QSqlQuery q(database());
    if (!q.exec(statement))
        return storeFailed(what, storeErrorText(q.lastError(), m_path));
    return true;
}

bool CatalogueStore::beginTransaction()
{
    return transactionStatement(QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("Enregistrement impossible"));
}

bool CatalogueStore::commitTransaction()
{
    return transactionStatement(QStringLiteral("COMMIT"), QStringLiteral("Enregistrement refusé"));
}

void CatalogueStore::rollbackTransaction()
{
    if (!isOpen())
        return;
    // Fails harmlessly when SQLite has already rolled the transaction back on its own (a full disk).
    QSqlQuery(database()).exec(QStringLiteral("ROLLBACK"));
}

qint64 CatalogueStore::rowCount() const
{
    if (!isOpen())
        return -1;
    QSqlQuery q(database());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM ListeMP3")) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

bool CatalogueStore::selectRecords(const QString &condition, const QStringList &parameters,
                                   std::vector<PackedRecord> &rows)
{
    rows.clear();
    m_error.clear();
    if (!isOpen())
        return storeFailed(QStringLiteral("Lecture impossible"), QStringLiteral("le catalogue n'est pas ouvert"));
    sqlite3 *db = handle();
    if (!db)
        return storeFailed(QStringLiteral("Lecture impossible"), QStringLiteral("connexion SQLite introuvable"));

    // The rows are read with SQLite's own calls: the texts go from the file's UTF-8 into the packed
    // rows without a detour through other encodings.
    const QByteArray statement = QStringLiteral("SELECT %1 FROM ListeMP3 %2 ORDER BY Compteur")
                                     .arg(CatalogueFields::quotedList(), condition)
                                     .toUtf8();
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, statement.constData(), int(statement.size()), &stmt, nullptr) != SQLITE_OK) {
        const QString text = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        return storeFailed(QStringLiteral("Lecture impossible"), text);
    }
    std::vector<QByteArray> bound;
    bound.reserve(size_t(parameters.size()));
    for (int i = 0; i < parameters.size(); ++i) {
        bound.push_back(parameters.at(i).toUtf8());
        sqlite3_bind_text(stmt, i + 1, bound.back().constData(), int(bound.back().size()), SQLITE_STATIC);
    }
    std::array<std::string_view, 20> values;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int i = 1; i < CatalogueFields::Count; ++i) {
            if (sqlite3_column_type(stmt, i) == SQLITE_NULL) {
                values[size_t(i)] = std::string_view();
                continue;
            }
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
            const int bytes = sqlite3_column_bytes(stmt, i);
            values[size_t(i)] = text ? std::string_view(text, size_t(bytes)) : std::string_view("", 0);
        }
        rows.emplace_back(sqlite3_column_int64(stmt, 0), values);
    }
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) {
        rows.clear();
        return storeFailed(QStringLiteral("Lecture impossible"), text);
    }
    return true;
}
