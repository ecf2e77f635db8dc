/*
 * Finds files with identical audio by narrowing in steps: spans are taken for the list, lengths
 * counted, and only files sharing a length are hashed. Entry indices tie the steps together, from
 * the spans vector to the candidates and the groups returned. message() then turns those groups
 * into the French result line.
 */
#include "DuplicateSearch.h"

#include "AudioHash.h"
#include "FileListAccess.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <optional>

std::vector<std::vector<int>> DuplicateSearch::run(const FileListWalk::Hooks &hooks)
{
    const int count = m_files.fileCount();
    // An entry the walk does not reach, or without audio, keeps an empty optional and drops out of
    // the later steps.
    std::vector<std::optional<AudioSpan>> spans(size_t(std::max(count, 0)));
    {
        FileListWalk walk(m_files);
        walk.setSelecting(false);
        walk.run(
            [&](int index) {
                spans[size_t(index)] = audioSpanOf(m_files.fullPathAt(index));
                return true;
            },
            hooks);
    }
    // Only audio of a length that another file shares can be the same.
    QHash<qint64, int> lengths;
    for (const auto &span : spans)
        if (span)
            ++lengths[span->bytes];
    // Candidates are in ascending index order, which the walk keeps, so each group comes out in
    // list order.
    QVector<int> candidates;
    for (int i = 0; i < count; ++i)
        if (spans[size_t(i)] && lengths.value(spans[size_t(i)]->bytes) > 1)
            candidates.append(i);
    // The map orders groups by length and hash, not by place in the list, hence the sort at the
    // end: groups {4,6} and {1,9} are returned as {1,9}, {4,6}.
    std::map<std::pair<qint64, QString>, std::vector<int>> byAudio;
    if (!candidates.isEmpty()) {
        FileListWalk walk(m_files);
        walk.setSelecting(false);
        walk.setEntries(candidates);
        walk.run(
            [&](int index) {
                const AudioSpan &span = *spans[size_t(index)];
                const QString hash = audioHashOf(m_files.fullPathAt(index), span);
                if (!hash.isNull())
                    byAudio[{span.bytes, hash}].push_back(index);
                return true;
            },
            hooks);
    }
    std::vector<std::vector<int>> groups;
    for (auto &[key, entries] : byAudio)
        if (entries.size() > 1)
            groups.push_back(std::move(entries));
    std::sort(groups.begin(), groups.end(),
              [](const auto &a, const auto &b) { return a.front() < b.front(); });
    return groups;
}

QString DuplicateSearch::message(const std::vector<std::vector<int>> &groups)
{
    if (groups.empty())
        return QStringLiteral(
            "Aucun doublon trouvé dans la liste : aucun fichier n'a le même contenu audio qu'un autre.");
    size_t files = 0;
    for (const auto &g : groups)
        files += g.size();
    // Only the group wording needs a singular, as a group holds at least two files.
    const bool one = groups.size() == 1;
    return QStringLiteral(
               "%1 %2 (%3 fichiers au même contenu audio, tags exclus) : ils sont sélectionnés dans la "
               "liste.")
        .arg(groups.size())
        .arg(one ? QStringLiteral("groupe de doublons trouvé")
                 : QStringLiteral("groupes de doublons trouvés"))
        .arg(files);
}
