#include "KeywordSearch.h"

#include "CatalogueFields.h"
#include "KeywordPattern.h"
#include "SearchFields.h"
#include "TextOrder.h"
#include "UnicodeLike.h"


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
    std::vector<PackedRecord> found;
    if (!m_store.selectRecords(QStringLiteral("WHERE %1 LIKE ?").arg(CatalogueFields::quoted(field)),
                               {keywordPattern(typed)}, found)) {
        m_error = QStringLiteral("La recherche dans le catalogue a échoué : %1").arg(m_store.errorText());
        return false;
    }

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
    for (int i : TextOrder().order(texts, nulls))
        rows.push_back(std::move(found[size_t(i)]));
    return true;
}
