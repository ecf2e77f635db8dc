#pragma once
// The five most recent search folders with their sub-folder flags, most recent first, and their
// file (RecPath.opt in the program folder). The program keeps one in-memory copy for the whole run,
// in its application context; this class is the file's only reader and writer.

#include <QString>

#include <array>

struct RecentEntry {
    QString path;  // empty: never set
    int flag = -1; // 0 or 1 (sub-folders included); -1: never set
};

class RecentFolders
{
public:
    static constexpr int Count = 5;

    static QString defaultFile(); // RecPath.opt in the program folder
    // How much of the file load() looks at: five paths and their flags need far less. Only a
    // regular file is read (a FIFO in its place never makes start-up wait).
    static constexpr qint64 MaxFileBytes = qint64(64) * 1024;

    explicit RecentFolders(const QString &file = defaultFile());
    QString file() const { return m_file; }

    // Replaces the entries with the file's content when it reads successfully; returns false (and
    // leaves the entries as they were) for a missing or unreadable file, or one that is not a
    // regular file. An empty file empties them.
    bool load();
    // Writes the one CR LF line of the file format through a temporary file and a rename: the file
    // is replaced whole or not at all. False when it cannot be written, with a French message
    // saying why in errorText.
    bool save(QString *errorText = nullptr) const;
    // Empties the list and the file (a file of zero bytes: an empty list), written as save() writes.
    // The list is empty afterwards even when the file could not be written.
    bool clearAndSave(QString *errorText = nullptr);

    const std::array<RecentEntry, Count> &entries() const { return m_entries; }
    bool contains(const QString &path) const; // exact, case-sensitive comparison
    // Puts (path, flag) first and drops the fifth entry.
    void pushFront(const QString &path, bool subFolders);
    void clear();

private:
    bool write(const QByteArray &bytes, QString *errorText) const;

    QString m_file;
    std::array<RecentEntry, Count> m_entries;
};
