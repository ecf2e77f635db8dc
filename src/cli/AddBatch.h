#pragma once
// The records trakola-cli add has filled and not stored yet. They are stored together, in one
// transaction, when the batch is due (MaxRows rows, or MaxMs since its first row was begun) and at
// the end: one commit for many rows instead of one per row, while a batch stays short enough
// that an interrupted add loses little and another program waits little for the file.

#include "PackedRecord.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <vector>

class CatalogueStore;

class AddBatch {
public:
    static constexpr int MaxRows = 1000;
    static constexpr int MaxMs = 250;

    explicit AddBatch(CatalogueStore &store) : m_store(store) {}

    // Call before filling the batch's next record: the first one starts the batch's clock.
    void beginRow();
    void append(const QString &path, const PackedRecord::Values &values);
    int size() const { return int(m_values.size()); }
    bool isDue() const;

    // Inserts the pending records and commits them. True when committed: storedPaths() then lists
    // their files. False when the file refused the batch: none of its rows is in the file and
    // errorText() says why. Either way the batch is empty afterwards.
    bool store();
    const QStringList &storedPaths() const { return m_storedPaths; }
    QString errorText() const { return m_error; }

private:
    CatalogueStore &m_store;
    QElapsedTimer m_clock;
    QStringList m_paths;
    std::vector<PackedRecord::Values> m_values;
    QStringList m_storedPaths;
    QString m_error;
};
