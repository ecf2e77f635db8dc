#include "KeywordSearch.h"

#include "CatalogueFields.h"
#include "KeywordPattern.h"
#include "SearchFields.h"
#include "TextOrder.h"
#include "UnicodeLike.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <numeric>

KeywordSearch::KeywordSearch() : m_store(QStringLiteral("search")) {}

KeywordSearch::~KeywordSearch() = default;

bool KeywordSearch::open(const QString &path)
{
    m_error.clear();
    if (!m_store.open(path)) {
        m_error = m_store.errorText();
        return false;
    }
    if (!registerUnicodeLike(m_store.database())) {
        m_store.close();
        m_error = QStringLiteral("Le moteur de recherche ne peut pas comparer les textes du catalogue « %1 ».").arg(path);
        return false;
    }
    return true;
}

void KeywordSearch::close()
{
    m_store.close();
}

bool KeywordSearch::isOpen() const
{
    return m_store.isOpen();
}

bool KeywordSearch::run(const QString &field, const QString &typed, std::vector<PackedRecord> &rows)
{
    rows.clear();
    m_error.clear();
    if (!SearchFields::isSearchField(field)) {
        m_error = QStringLiteral("« %1 » n'est pas un champ de recherche. Champs possibles : %2.")
                      .arg(field, SearchFields::names().join(QStringLiteral(", ")));
        return false;
    }
    if (!isOpen()) {
        m_error = QStringLiteral("Le moteur de recherche n'est pas connecté au catalogue.");
        return false;
    }
    if (typed.isEmpty())
        return true;

    const int position = CatalogueFields::position(field);
    QSqlQuery q(m_store.database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM ListeMP3 WHERE %2 LIKE ? ORDER BY Compteur")
                  .arg(CatalogueFields::quotedList(), CatalogueFields::quoted(field)));
    q.addBindValue(keywordPattern(typed));
    if (!q.exec()) {
        m_error = QStringLiteral("La recherche dans le catalogue a échoué : %1").arg(q.lastError().text());
        return false;
    }
    std::vector<PackedRecord> found;
    PackedRecord::Values values;
    while (q.next()) {
        for (int i = 1; i < CatalogueFields::Count; ++i) {
            const QVariant v = q.value(i);
            values[size_t(i)] = v.isNull() ? QString() : v.toString();
        }
        found.emplace_back(q.value(0).toLongLong(), values);
    }
    if (q.lastError().isValid()) {
        m_error = QStringLiteral("La recherche dans le catalogue a échoué : %1").arg(q.lastError().text());
        return false;
    }

    // Ascending by the chosen field in the same text order as the catalogue's sort (SQLite's own
    // ORDER BY compares bytes); rows arrive in Compteur order, so a stable sort keeps it for ties.
    std::vector<std::string_view> texts(found.size());
    std::vector<bool> nulls(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        bool null = true;
        texts[i] = found[i].utf8(position, &null);
        nulls[i] = null;
    }
    const std::vector<int> ranks = TextOrder().ranks(texts, nulls);
    std::vector<int> order(found.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ranks[size_t(a)] < ranks[size_t(b)]; });
    rows.reserve(found.size());
    for (int i : order)
        rows.push_back(std::move(found[size_t(i)]));
    return true;
}
