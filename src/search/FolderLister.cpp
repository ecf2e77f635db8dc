#include "FolderLister.h"

#include "Collation.h"
#include "CollationTables.h"
#include "PathCodec.h"

#include "PosixFile.h"
#include "Volumes.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <string_view>

namespace
{
constexpr int PollEvery = 256; // entries between two calls of keepGoing in a large folder

bool isDotOrDotDot(const char *n)
{
    return n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0));
}

// Case-insensitive test of an ASCII suffix on the raw name bytes (no decoding for the names that
// do not match).
bool endsWithAscii(const char *name, size_t len, const QByteArray &lowerSuffix)
{
    // lowerSuffix must already be in lower case, as only the name's letters are folded: "SONG.MP3"
    // matches ".mp3".
    const size_t n = size_t(lowerSuffix.size());
    if (len < n)
        return false;
    const char *p = name + len - n;
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lowerSuffix[int(i)])
            return false;
    }
    return true;
}
} // namespace

namespace
{

FolderLister::EntryReader &entryReader()
{
    static FolderLister::EntryReader reader;
    return reader;
}

// "*.ext" where ext is one or more ASCII letters, digits, '_' or '-' (checked by hand: compiling a
// regular expression for it cost more than a short scan's walk).
bool isSimpleSuffix(const QString &pattern)
{
    if (pattern.size() < 3 || pattern[0] != u'*' || pattern[1] != u'.')
        return false;
    for (qsizetype i = 2; i < pattern.size(); ++i) {
        const char16_t c = pattern[i].unicode();
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'_' || c == u'-';
        if (!plain)
            return false;
    }
    return true;
}

long readEntries(int fd, char *buffer, size_t size)
{
    if (const FolderLister::EntryReader &reader = entryReader())
        return reader(fd, buffer, size);
    return ::syscall(SYS_getdents64, fd, buffer, size);
}

} // namespace

FolderLister::EntryReader FolderLister::setEntryReader(EntryReader reader)
{
    EntryReader previous = std::move(entryReader());
    entryReader() = std::move(reader);
    return previous;
}

FolderLister::FolderLister(const QString &pattern) : m_collator(Collation::localeFor())
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
    m_tables = CollationTables::of(m_collator);
    // "*.ext" with a plain ASCII extension is tested on the raw bytes; anything else goes through
    // a wildcard expression.
    if (isSimpleSuffix(pattern))
        m_suffix = pattern.mid(1).toLower();
    else
        m_pattern = pattern;
}

bool FolderLister::matches(const QString &name) const
{
    if (!m_suffix.isEmpty())
        return name.endsWith(m_suffix, Qt::CaseInsensitive);
    const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(m_pattern),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

void FolderLister::sortNames(QStringList &names) const
{
    names = takeSorted(names);
}

// Empties found and returns its names in order. Either tableOrder permutes the indices and leaves
// the names in place, or it fails and the names themselves are sorted while the indices stay 0, 1,
// 2 and so on. The loop that moves the names out is right in both cases only because tableOrder
// does not touch order before it is sure to succeed.
QStringList FolderLister::takeSorted(QStringList &found) const
{
    std::vector<int> order(size_t(found.size()));
    std::iota(order.begin(), order.end(), 0);
    if (found.size() > 1 && !tableOrder(found, order))
        sortNamesByCollator(found);
    QStringList sorted;
    sorted.reserve(found.size());
    for (const int i : order)
        sorted.append(std::move(found[i]));
    found.clear(); // keeps its room for the next folder
    return sorted;
}

void FolderLister::sortNamesByCollator(QStringList &names) const
{
    // Names equal for the collator (only the case differs) keep a fixed order.
    if (names.size() > 4) {
        // Precomputed keys pay off on larger folders.
        std::vector<std::pair<QCollatorSortKey, int>> keys;
        keys.reserve(size_t(names.size()));
        for (int i = 0; i < names.size(); ++i)
            keys.emplace_back(m_collator.sortKey(names[i]), i);
        std::sort(keys.begin(), keys.end(), [&names](const auto &a, const auto &b) {
            const int c = a.first.compare(b.first);
            // On a tie the plain QString comparison decides, by code unit: "A.mp3" comes before
            // "a.mp3" whatever order the folder gave them in.
            return c != 0 ? c < 0 : names[a.second] < names[b.second];
        });
        QStringList sorted;
        sorted.reserve(names.size());
        for (const auto &k : keys)
            sorted.append(names[k.second]);
        names.swap(sorted);
        return;
    }
    std::sort(names.begin(), names.end(), [this](const QString &a, const QString &b) {
        const int c = m_collator.compare(a, b);
        return c != 0 ? c < 0 : a < b;
    });
}

bool FolderLister::tableOrder(const QStringList &names, std::vector<int> &order) const
{
    // The keys of all names in one buffer (key i: keyText[keyStart[i], keyStart[i + 1])); a folder
    // with a name outside the tables is left to the collator as a whole.
    std::string &keyText = m_keyText;
    std::vector<size_t> &keyStart = m_keyStart;
    keyText.clear();
    keyStart.clear();
    for (const QString &name : names) {
        keyStart.push_back(keyText.size());
        if (!m_tables->appendKey(QStringView(name), keyText))
            return false;
    }
    keyStart.push_back(keyText.size());
    auto key = [&](int i) {
        return std::string_view(keyText.data() + keyStart[size_t(i)],
                                keyStart[size_t(i) + 1] - keyStart[size_t(i)]);
    };
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const int c = key(a).compare(key(b));
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    return true;
}

QString FolderLister::withSlash(const QString &folder)
{
    // Keeps the root right: "/" and "etc" join to "/etc", not "//etc".
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString FolderLister::join(const QString &folder, const QString &name)
{
    return withSlash(folder) + name;
}

void FolderLister::readMountTable()
{
    // Read once per lister, so a file system mounted later is not known to it.
    m_mountsRead = true;
    for (const Volumes::Mount &m : Volumes::mounts()) {
        if (!Volumes::isVirtualFileSystem(m.type))
            continue;
        m_virtualMountPoints.insert(m.point);
        m_virtualDevices.insert(m.device);
    }
}

namespace
{
// The layout of one record that getdents64 writes. d_name runs on past its declared single byte up
// to a terminating zero, and d_reclen, not the size of this struct, leads to the next record.
struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};
} // namespace

FolderLister::Content FolderLister::list(const QString &folder, bool wantFolders, bool wantFiles,
                                         const std::function<bool()> &keepGoing)
{
    Content out;
    if (!m_mountsRead)
        readMountTable();
    const PosixFile::Fd dirFd = PosixFile::open(PathCodec::encode(folder), O_RDONLY | O_DIRECTORY);
    const int fd = dirFd.get();
    if (fd < 0) {
        out.error = errno;
        return out;
    }
    const std::optional<struct stat> self = PosixFile::status(fd);
    if (!self) {
        out.error = errno;
        return out;
    }
    out.readable = true;
    if (m_virtualDevices.contains(self->st_dev) || m_virtualMountPoints.contains(folder))
        return out;

    // One pass over the raw directory entries; the entry type saves a stat for nearly every entry.
    if (m_buffer.empty())
        m_buffer.resize(size_t(64) * 1024);
    const QByteArray suffix = m_suffix.toLatin1();
    const QString prefix = withSlash(folder);
    int seen = 0;
    for (;;) {
        const long n = readEntries(fd, m_buffer.data(), m_buffer.size());
        if (n < 0) {
            // A folder read halfway is no more complete than one that could not be read at all.
            out.readable = false;
            out.error = errno;
            m_foundFolders.clear();
            m_foundFiles.clear();
            return out;
        }
        if (n == 0)
            break;
        for (long pos = 0; pos < n;) {
            const auto *e = reinterpret_cast<const LinuxDirent64 *>(m_buffer.data() + pos);
            pos += e->d_reclen;
            if (keepGoing && ++seen % PollEvery == 0 && !keepGoing()) {
                takeFound(prefix, out);
                return out;
            }
            const char *name = e->d_name;
            if (isDotOrDotDot(name))
                continue;
            unsigned char type = e->d_type;
            struct stat st;
            if (type == DT_UNKNOWN) {
                if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISDIR(st.st_mode)   ? DT_DIR
                       : S_ISREG(st.st_mode) ? DT_REG
                       : S_ISLNK(st.st_mode) ? DT_LNK
                                             : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                if (!wantFolders)
                    continue;
                m_foundFolders.append(PathCodec::decode(name, qsizetype(std::strlen(name))));
            } else if (type == DT_REG || type == DT_LNK) {
                if (!wantFiles)
                    continue;
                const size_t len = std::strlen(name);
                if (!suffix.isEmpty() && !endsWithAscii(name, len, suffix))
                    continue;
                if (type == DT_LNK && (::fstatat(fd, name, &st, 0) != 0 || !S_ISREG(st.st_mode)))
                    continue; // dangling link, or a link to a folder or a device
                QString decoded = PathCodec::decode(name, qsizetype(len));
                if (suffix.isEmpty() && !matches(decoded))
                    continue;
                m_foundFiles.append(std::move(decoded));
            }
        }
    }
    takeFound(prefix, out);
    return out;
}

void FolderLister::takeFound(const QString &prefix, Content &out)
{
    out.files = takeSorted(m_foundFiles);
    // The sub-folders sorted by their names (the paths share the parent part).
    const QStringList names = takeSorted(m_foundFolders);
    out.folders.reserve(names.size());
    for (const QString &name : names) {
        QString path = prefix + name;
        // Virtual mount points are left out of the sub-folders, so a caller walking down the tree
        // is not sent into them.
        if (!m_virtualMountPoints.isEmpty() && m_virtualMountPoints.contains(path))
            continue;
        out.folders.append(std::move(path));
    }
}
