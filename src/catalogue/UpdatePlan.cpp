/*
 * Stored rows are first grouped by name; judge() then looks each walked file up in that map and
 * either queues it with its status and rows or counts it as unchanged.
 */
#include "UpdatePlan.h"

#include "PathCodec.h"

UpdatePlan::UpdatePlan(const std::vector<CatalogueStore::NamedState> &stored, const AddOptions &options)
    : m_options(options)
{
    m_byName.reserve(qsizetype(stored.size()));
    for (const CatalogueStore::NamedState &row : stored) {
        // The first row of a name sets the state that later rows are compared with.
        Stored &s = m_byName[row.storedName];
        if (s.rows.empty())
            s.state = row.state;
        else if (!row.state || !s.state || !s.state->sameFile(*row.state))
            s.allKnown = false;
        // Covers the first row too, so allKnown implies that state holds a value, which judge()
        // relies on when it dereferences it.
        if (!row.state)
            s.allKnown = false;
        s.rows.push_back(row.compteur);
    }
}

bool UpdatePlan::judge(int index, const QString &fullPath, const QString &fileName)
{
    const auto found = m_byName.constFind(PathCodec::displayed(storedName(fullPath, fileName, m_options)));
    std::optional<FileState> now = FileState::onDisk(fullPath);
    if (found == m_byName.constEnd()) {
        m_toRead.push_back({index, std::move(now), {}});
        return true;
    }
    // One differing row is enough to have the file read and all its rows queued.
    if (now && found->allKnown && found->state->sameFile(*now)) {
        ++m_unchanged;
        return false;
    }
    m_toRead.push_back({index, std::move(now), found->rows});
    return true;
}

QVector<std::pair<int, QString>> UpdatePlan::updatedFields(const PackedRecord::Values &values)
{
    QVector<std::pair<int, QString>> fields;
    for (int i = 1; i < CatalogueFields::Count; ++i)
        if (i != CatalogueFields::Nom_Archive && i != CatalogueFields::Nom_Fichier &&
            i != CatalogueFields::Frames && i != CatalogueFields::Taux)
            fields.append({i, values[size_t(i)]});
    return fields;
}
