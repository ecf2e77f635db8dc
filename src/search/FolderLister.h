#pragma once
// Reads one folder in a single directory pass: its sub-folders and the files whose names match a
// pattern, each list in name order (case-insensitive, locale-aware, numbers in numeric order, as a
// file manager shows them).
//
// Symbolic links to folders are not listed as folders (no loops); folders of virtual kernel file
// systems (proc, sysfs, devtmpfs, cgroup...) are neither listed as sub-folders nor read. Hidden
// (dot) entries are listed like any other. Only regular files (or links to regular files) count as
// files: a pipe or a device named *.mp3 is left out.

#include "CollationTables.h"

#include <QCollator>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FolderLister
{
public:
    struct Content {
        bool readable = false; // false: the folder could not be opened or read to its end (lists empty)
        int error = 0;         // why not (errno), when not readable
        QStringList folders;   // full paths of the sub-folders
        QStringList files;     // bare names of the matching files
    };

    // pattern: "*.mp3" (the default) or any wildcard pattern, matched case-insensitively.
    explicit FolderLister(const QString &pattern = QStringLiteral("*.mp3"));

    // keepGoing (optional) is called every few hundred entries of a large folder; returning false
    // stops the reading (the lists then hold what was read, unsorted order not guaranteed).
    Content list(const QString &folder, bool wantFolders, bool wantFiles,
                 const std::function<bool()> &keepGoing = {});

    bool matches(const QString &name) const;
    // The name order used inside one folder.
    void sortNames(QStringList &names) const;
    // The same order from the collator alone (what sortNames gives for any names).
    void sortNamesByCollator(QStringList &names) const;

    // The call that reads a folder's raw entries (getdents64 semantics: bytes read, 0 at the end,
    // -1 with errno). Tests replace it to make a read fail midway; an empty function restores the
    // system call. Returns the function it replaces.
    using EntryReader = std::function<long(int fd, char *buffer, size_t size)>;
    static EntryReader setEntryReader(EntryReader reader);

    // folder + "/" + name without doubling the separator ("/" + "x" = "/x").
    static QString join(const QString &folder, const QString &name);
    // The folder followed by exactly one "/" (the File2 item).
    static QString withSlash(const QString &folder);

private:
    void readMountTable();
    // The name order of names through the collation tables, as indices sorted in order; false
    // (order untouched) when a name is outside them.
    bool tableOrder(const QStringList &names, std::vector<int> &order) const;
    // The names moved out of found in name order; found is left empty, with its room kept.
    QStringList takeSorted(QStringList &found) const;
    // The names found in the folder being read moved to out, sorted, folders as full paths.
    void takeFound(const QString &prefix, Content &out);

    QString m_suffix;  // fast path for "*.ext" patterns: ".ext"
    QString m_pattern; // any other pattern
    QCollator m_collator;
    std::shared_ptr<const CollationTables> m_tables; // the collator's order for common names
    // Virtual kernel file systems, from the mount table read once per lister: their mount points
    // (so that they are not even listed as sub-folders) and their devices (so that a folder reached
    // another way, through a linked start folder for instance, is not read either).
    bool m_mountsRead = false;
    QSet<QString> m_virtualMountPoints;
    QSet<dev_t> m_virtualDevices;
    std::vector<char> m_buffer;
    // Room reused from folder to folder: the names found in the folder being read, and the keys
    // of the names being sorted.
    QStringList m_foundFolders;
    QStringList m_foundFiles;
    mutable std::string m_keyText;
    mutable std::vector<size_t> m_keyStart;
};
