/*
 * Opens the store first and the record set over it second, and closes them in the reverse order.
 */
#include "DataE1.h"

DataE1::DataE1()
{
    setConnectionString(CatalogueStore::defaultPath());
}

void DataE1::setConnectionString(const QString &path)
{
    m_path = path;
    m_store.setCheckRecord(path + CheckRecordSuffix);
}

bool DataE1::openRecordSet()
{
    if (m_records.isOpen())
        return true;
    m_error.clear();
    if (!m_store.open(m_path)) {
        m_error = m_store.errorText();
        return false;
    }
    if (!m_records.open(&m_store)) {
        m_error = m_records.lastError();
        // Otherwise the connection would stay open while isOpen(), which asks only the record set,
        // says false.
        m_store.close();
        return false;
    }
    return true;
}

void DataE1::close()
{
    m_records.close();
    m_store.close();
}
