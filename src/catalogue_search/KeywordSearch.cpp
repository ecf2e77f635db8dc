/*
 * Answers keyword queries over a read-only connection to the catalogue. Each query first checks
 * the field, then turns the typed text into a pattern bound to that field's position. run() and
 * findsAny() collect records through select(), while stream() hands back a reader over the same
 * store. Failures leave their message in m_error.
 */
#include "KeywordSearch.h"

#include "CatalogueFields.h"
#include "KeywordPattern.h"
#include "TextOrder.h"

#include <QThread>

KeywordSearch::KeywordSearch() = default;

KeywordSearch::~KeywordSearch() = default;

bool KeywordSearch::open(const QString &path)
{
    m_error.clear();
    if (!m_store.open(path, CatalogueStore::Access::ReadOnly)) {
        m_error = m_store.errorText();
        return false;
    }
    m_openedOn = QThread::currentThread();
    return true;
}

void KeywordSearch::close()
{
    m_store.close();
    m_openedOn = nullptr;
}

bool KeywordSearch::isOpen() const
{
    return m_store.isOpen();
}

bool KeywordSearch::checkField(const QString &field, int &position)
{
    // Clearing here means a message left by an earlier query can't be taken for this one's.
    m_error.clear();
    position = CatalogueFields::userPosition(field);
    // The name is tested before the connection, so a wrong field gets the list of possible ones
    // even while closed.
    if (position < 0) {
        m_error = QStringLiteral("« %1 » n'est pas un champ de recherche. Champs possibles : %2.")
                      .arg(field, CatalogueFields::userNames().join(QStringLiteral(", ")));
        return false;
    }
    if (!isOpen()) {
        m_error = QStringLiteral("Le moteur de recherche n'est pas connecté au catalogue.");
        return false;
    }
    return true;
}

std::unique_ptr<StoreRecordStream> KeywordSearch::stream(const QString &field, const QString &typed)
{
    int position = -1;
    if (!checkField(field, position))
        return nullptr;
    auto rows = std::make_unique<StoreRecordStream>(m_store);
    // An empty text is no failure: the caller gets a stream without rows, since null is kept for
    // errors.
    if (typed.isEmpty())
        return rows; // never opened: no row
    if (!rows->open(RecordFilter::fieldLike(position, keywordPattern(typed)), position)) {
        m_error = rows->errorText();
        return nullptr;
    }
    return rows;
}

bool KeywordSearch::select(const QString &field, const QString &typed, int limit,
                           std::vector<PackedRecord> &found, int &position)
{
    found.clear();
    if (!checkField(field, position))
        return false;
    if (typed.isEmpty())
        return true;
    if (!m_store.selectRecords(RecordFilter::fieldLike(position, keywordPattern(typed), limit), found)) {
        m_error = m_store.errorText(); // "Lecture impossible : " and the reason
        return false;
    }
    return true;
}

bool KeywordSearch::findsAny(const QString &field, const QString &typed)
{
    std::vector<PackedRecord> found;
    int position = -1;
    // A limit of 1 is enough to know; errorText() tells a failure from no match.
    return select(field, typed, 1, found, position) && !found.empty();
}

bool KeywordSearch::run(const QString &field, const QString &typed, std::vector<PackedRecord> &rows)
{
    rows.clear();
    std::vector<PackedRecord> found;
    int position = -1;
    if (!select(field, typed, -1, found, position))
        return false;

    // Ascending by the chosen field in the same text order as the catalogue's sort (SQLite's own
    // ORDER BY compares bytes); rows arrive in Compteur order, which equal texts keep.
    std::vector<std::string_view> texts(found.size());
    std::vector<bool> nulls(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        bool null = true;
        texts[i] = found[i].utf8(position, &null);
        nulls[i] = null;
    }
    rows.reserve(found.size());
    // The whole order is computed before the first record is moved, while the texts still match
    // their records. Texts "b", "a", "b" give indexes 1, 0, 2.
    for (int i : TextOrder().order(texts, nulls))
        rows.push_back(std::move(found[size_t(i)]));
    return true;
}
