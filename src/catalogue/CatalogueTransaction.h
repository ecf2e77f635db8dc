#pragma once
// Several stores of one CatalogueStore committed together: BEGIN IMMEDIATE on construction (the
// writer lock is taken there, waiting up to the store's busy timeout for another writer), COMMIT
// on commit(), ROLLBACK on destruction unless committed. Rows inserted inside count as stored only
// once commit() has returned true; a failed begin or commit leaves the file as it was before the
// transaction.
//
//     CatalogueTransaction transaction(store);
//     if (!transaction.isActive()) ... store.errorText()
//     ... store.insertRecord(...) ...
//     if (!transaction.commit()) ... store.errorText()  (already rolled back)

class CatalogueStore;

class CatalogueTransaction
{
public:
    explicit CatalogueTransaction(CatalogueStore &store);
    ~CatalogueTransaction();
    CatalogueTransaction(const CatalogueTransaction &) = delete;
    CatalogueTransaction &operator=(const CatalogueTransaction &) = delete;

    // True between a successful begin and the commit or rollback.
    bool isActive() const { return m_active; }
    // Makes every store since the begin permanent. False (with the store's errorText()) when the
    // transaction was not active or the file refused the commit; the transaction is then rolled back.
    bool commit();
    // Drops every store since the begin.
    void rollback();

private:
    CatalogueStore &m_store;
    bool m_active = false;
};
