#pragma once
// The five most recent search folders with their sub-folder flags, most recent first, and their
// file RecPath.opt in the program folder. One in-memory copy serves the whole program (shared()).

#include <QString>

#include <array>

struct RecentEntry {
    QString path;  // empty: never set
    int flag = -1; // 0 or 1 (sub-folders included); -1: never set
};

class RecentFolders {
public:
    static constexpr int Count = 5;

    static RecentFolders &shared();
    static QString defaultFile(); // RecPath.opt in the program folder

    // Replaces the entries with the file's content when it reads successfully; returns false (and
    // leaves the entries as they were) for a missing or unreadable file. An empty file empties them.
    bool load(const QString &file = defaultFile());
    // Writes the one CR LF line of the file format; false when the file cannot be written whole.
    bool save(const QString &file = defaultFile()) const;

    const std::array<RecentEntry, Count> &entries() const { return m_entries; }
    bool contains(const QString &path) const; // exact, case-sensitive comparison
    // Puts (path, flag) first and drops the fifth entry.
    void pushFront(const QString &path, bool subFolders);
    void clear();

private:
    std::array<RecentEntry, Count> m_entries;
};
