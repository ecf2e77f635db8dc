#include "DataE1.h"

#include <QCoreApplication>

DataE1::DataE1() : m_path(CatalogueStore::defaultPath()) {}

DataE1 &DataE1::instance()
{
    static DataE1 *environment = [] {
        auto *e = new DataE1;
        // The connection must close while Qt's SQL plugins are still loaded.
        qAddPostRoutine([] { DataE1::instance().close(); });
        return e;
    }();
    return *environment;
}

void DataE1::setConnectionString(const QString &path)
{
    m_path = path;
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
