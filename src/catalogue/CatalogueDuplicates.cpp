/*
 * Finds duplicate rows by bucketing them under a key, either title and artist or audio hash, and
 * keeping the buckets, or slices of them, that hold at least two rows. Both searches finish in
 * sortGroups(), which makes the result independent of map and hash order. Groups hold pointers
 * into the caller's rows, so that vector must outlive them and not be resized meanwhile.
 */
#include "CatalogueDuplicates.h"

#include "CatalogueFields.h"
#include "UnicodeLike.h"

#include <algorithm>
#include <map>

namespace CatalogueDuplicates
{

namespace
{

constexpr int DurationTolerance = 2; // seconds

// Rows are sorted inside each group first, because the second sort compares groups by their front
// row; no group may be empty.
void sortGroups(Groups &groups)
{
    for (auto &g : groups)
        std::sort(g.begin(), g.end(),
                  [](const PackedRecord *a, const PackedRecord *b) { return a->compteur() < b->compteur(); });
    std::sort(groups.begin(), groups.end(),
              [](const auto &a, const auto &b) { return a.front()->compteur() < b.front()->compteur(); });
}

} // namespace

std::optional<int> durationSeconds(const QString &text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // The colon needs something before it and exactly two characters after it: "3:07" gives 4 - 1
    // = 3 and passes, to return 187, while ":07", "3:7" and "1:02:03" are turned away.
    if (colon <= 0 || text.size() - colon != 3)
        return std::nullopt;
    bool minutesOk = false, secondsOk = false;
    const int minutes = text.left(colon).toInt(&minutesOk);
    const int seconds = text.mid(colon + 1).toInt(&secondsOk);
    if (!minutesOk || !secondsOk || minutes < 0 || seconds < 0 || seconds > 59)
        return std::nullopt;
    return minutes * 60 + seconds;
}

Groups byTags(const std::vector<PackedRecord> &rows)
{
    struct Timed {
        int seconds;
        const PackedRecord *row;
    };
    std::map<std::pair<QString, QString>, std::vector<Timed>> byPiece;
    for (const PackedRecord &row : rows) {
        const QString title = row.field(CatalogueFields::Titre).trimmed();
        const std::optional<int> seconds = durationSeconds(row.field(CatalogueFields::Duree));
        if (title.isEmpty() || !seconds)
            continue;
        // An empty artist is a key like any other, so rows with the same title and no artist can
        // still match.
        byPiece[{comparisonKey(title), comparisonKey(row.field(CatalogueFields::Artiste).trimmed())}]
            .push_back({*seconds, &row});
    }
    Groups groups;
    for (auto &[piece, timed] : byPiece) {
        std::stable_sort(timed.begin(), timed.end(),
                         [](const Timed &a, const Timed &b) { return a.seconds < b.seconds; });
        size_t first = 0;
        while (first < timed.size()) {
            size_t last = first + 1;
            // The span is measured from the slice's shortest duration, not between neighbours, so
            // close values cannot chain: 180, 182 and 183 give the group 180, 182, and 183 starts
            // the next slice alone and is dropped.
            while (last < timed.size() && timed[last].seconds - timed[first].seconds <= DurationTolerance)
                ++last;
            if (last - first > 1) {
                groups.emplace_back();
                for (size_t i = first; i < last; ++i)
                    groups.back().push_back(timed[i].row);
            }
            first = last;
        }
    }
    sortGroups(groups);
    return groups;
}

Groups byAudio(const std::vector<PackedRecord> &rows, const QHash<qint64, FileState> &states)
{
    QHash<QString, std::vector<const PackedRecord *>> byHash;
    for (const PackedRecord &row : rows) {
        const auto state = states.constFind(row.compteur());
        if (state != states.constEnd() && !state->audioHash.isEmpty())
            byHash[state->audioHash].push_back(&row);
    }
    Groups groups;
    for (auto &g : byHash)
        if (g.size() > 1)
            groups.push_back(std::move(g));
    sortGroups(groups);
    return groups;
}

} // namespace CatalogueDuplicates
