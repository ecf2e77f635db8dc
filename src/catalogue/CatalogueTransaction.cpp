#include "CatalogueTransaction.h"

#include "CatalogueStore.h"

CatalogueTransaction::CatalogueTransaction(CatalogueStore &store) : m_store(store)
{
    m_active = m_store.beginTransaction();
}

CatalogueTransaction::~CatalogueTransaction()
{
    rollback();
}

bool CatalogueTransaction::commit()
{
    if (!m_active)
        return m_store.storeFailed(QStringLiteral("Enregistrement impossible"),
                                   QStringLiteral("aucune transaction en cours"));
    if (m_store.commitTransaction()) {
        m_active = false;
        return true;
    }
    // A refused COMMIT (another program reading the file past the busy timeout, a full disk)
    // leaves the transaction open: roll it back so the file holds exactly what it held before. The
    // store's errorText() keeps the commit's reason.
    rollback();
    return false;
}

void CatalogueTransaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_store.rollbackTransaction();
}
