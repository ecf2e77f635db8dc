#include "KeywordEngine.h"

#include "RecordSet.h"

KeywordEngine::KeywordEngine(QObject *parent) : QObject(parent)
{
    m_fillTimer.setInterval(0);
    connect(&m_fillTimer, &QTimer::timeout, this, &KeywordEngine::fillSlice);
    connect(&m_queries, &KeywordQueries::rowsReady, this,
            [this](quint64, const KeywordQueries::Rows &rows) { startFill(rows); });
    // The latest text is not empty (it went to a query): the previous one's answer decides.
    connect(&m_queries, &KeywordQueries::previousFound, this,
            [this](quint64, bool found) { emit jumpCommandsEnabled(found); });
}

KeywordEngine::~KeywordEngine()
{
    abandonFill();
}

bool KeywordEngine::open(const QString &cataloguePath)
{
    return m_queries.open(cataloguePath);
}

void KeywordEngine::close()
{
    abandonFill();
    m_querying = false;
    m_queries.close();
}

std::array<ResultColumns::Column, ResultColumns::Count>
KeywordEngine::chooseField(const QString &field,
                           const std::array<double, CatalogueFields::UserCount> &storedWidths)
{
    m_field = field;
    auto columns = ResultColumns::forField(field, storedWidths);
    m_model.setColumns(columns, CatalogueFields::userPosition(field));
    return columns;
}

QString KeywordEngine::counterText(bool emptyText, int rows)
{
    if (emptyText)
        return QStringLiteral("0 MP3 trouv\u00e9");
    return QString::number(rows) + QStringLiteral(" MP3 trouv\u00e9s");
}

void KeywordEngine::search(const QString &typed)
{
    // The jump commands follow the list the previous search gives. While its query still runs that
    // list is not known yet: the query of this text first asks whether the previous one finds any
    // row, and the commands are set when that answer comes, so that typing fast or slowly ends the
    // same way.
    const bool previousKnown = !m_querying;
    const bool previousFound = m_model.rowCount() > 0;
    const QString previousField = m_searchedField;
    const QString previousTyped = m_searchedText;
    m_searchedField = m_field;
    m_searchedText = typed;
    if (typed.isEmpty() || previousKnown)
        emit jumpCommandsEnabled(!typed.isEmpty() && previousFound);
    m_queries.cancel();
    m_querying = false;
    abandonFill();
    m_model.clear();
    if (typed.isEmpty()) {
        emit counterTextChanged(counterText(true, 0));
        emit searchFinished();
        return;
    }
    // A failed query gives no row: the list stays empty and the counter says 0.
    m_querying = true;
    if (previousKnown)
        m_queries.request(m_field, typed);
    else
        m_queries.request(m_field, typed, previousField, previousTyped);
}

void KeywordEngine::startFill(const KeywordQueries::Rows &rows)
{
    m_querying = false;
    m_result = std::move(*rows);
    m_filled = 0;
    fillSlice();
}

void KeywordEngine::fillSlice()
{
    const size_t end = std::min(m_result.size(), m_filled + size_t(m_rowsPerSlice));
    const quint64 fill = m_fill;
    m_model.append(m_result.begin() + qsizetype(m_filled), m_result.begin() + qsizetype(end));
    if (fill != m_fill)
        return; // a newer search began meanwhile (from a view's reaction to the new rows)
    m_filled = end;
    if (m_filled < m_result.size()) {
        m_fillTimer.start(); // the rest after the event loop has run
        return;
    }
    abandonFill(); // the fill is over: its result set is released
    emit counterTextChanged(counterText(false, m_model.rowCount()));
    emit searchFinished();
}

void KeywordEngine::abandonFill()
{
    ++m_fill;
    m_fillTimer.stop();
    std::vector<PackedRecord>().swap(m_result);
    m_filled = 0;
}

bool KeywordEngine::chooseRow(int row)
{
    m_compteurChoisi = m_model.compteurAt(row);
    return m_compteurChoisi != 0;
}

void KeywordEngine::goToChosenRecord(RecordSet &records) const
{
    records.MoveFirst();
    records.findCompteur(m_compteurChoisi);
}
