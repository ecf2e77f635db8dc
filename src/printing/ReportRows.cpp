/*
 * Gives the report its field texts from two kinds of source: the record set answers for any row
 * directly, while the stream is read forward on demand, with just its current record at hand.
 */
#include "ReportRows.h"

#include "RecordSet.h"
#include "RecordStream.h"

int RecordSetRows::count() const
{
    return m_records.RecordCount();
}

QString RecordSetRows::value(int row, int position) const
{
    return m_records.value(row, position);
}

QString RecordSetRows::catalogueFile() const
{
    return m_records.store() ? m_records.store()->path() : QString();
}

int StreamedRows::count() const
{
    return int(m_rows.size());
}

QString StreamedRows::value(int row, int position) const
{
    // Fields of one row share a single read: with m_at at 4, row 6 takes two records and row 4
    // none.
    while (m_at < row) {
        m_current = m_rows.next();
        if (!m_current)
            return QString(); // the end (or a failed read), for this row and every later one
        ++m_at;
    }
    return m_at == row && m_current ? m_current->field(position) : QString();
}

QString StreamedRows::catalogueFile() const
{
    return m_rows.cataloguePath();
}

QString StreamedRows::readFailure() const
{
    return m_rows.failed() ? m_rows.errorText() : QString();
}
