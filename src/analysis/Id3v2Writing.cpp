#include "Id3v2Writing.h"

#include "FileAttributes.h"
#include "Genres.h"
#include "Id3v2Frames.h"
#include "PathCodec.h"
#include "PosixFile.h"
#include "TagLibCalls.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{

constexpr qint64 kBlock = 128;
// What TagLib is given after the tag, to stand for the audio: a frame header.
const QByteArray kAudioStandIn("\xFF\xFB\x90\x64", 4);

// The old tag (header, body and footer) with the change: the new tag alone, or nothing when TagLib
// cannot read or write it (refusal says why when TagLib reads the tag at another size than its
// header gives: a footer flag in a version that has no footer; or when TagLib's library cannot be
// opened).
std::optional<QByteArray> changedTag(const QByteArray &old, const TagChange &change, int major,
                                     QString &refusal)
{
    const TagLibCalls *taglib = tagLibCalls(&refusal);
    if (!taglib)
        return std::nullopt;
    // The texts given, in UTF-8 (kept alive through the call).
    auto utf8 = [](const std::optional<QString> &given) {
        return given ? std::optional<QByteArray>(given->toUtf8()) : std::nullopt;
    };
    const std::optional<QByteArray> title = utf8(change.title), artist = utf8(change.artist),
                                    album = utf8(change.album), comment = utf8(change.comment),
                                    genre = utf8(change.genre
                                                     ? std::optional<QString>(Genres::name(*change.genre))
                                                     : std::nullopt);
    auto text = [](const std::optional<QByteArray> &given) { return given ? given->constData() : nullptr; };
    TrakolaId3v2Change asked{text(title),
                             text(artist),
                             text(album),
                             text(comment),
                             text(genre),
                             change.year ? int(TagRules::yearDigits(*change.year).toUInt()) : -1,
                             change.track ? *change.track : -1};

    const QByteArray given = old + kAudioStandIn;
    char *saved = nullptr;
    size_t savedSize = 0;
    const int result = taglib->save(given.constData(), size_t(given.size()), size_t(old.size()), &asked,
                                    major, &saved, &savedSize);
    if (result == TrakolaTagLibOtherSize)
        refusal =
            QStringLiteral("son en-tête se lit de deux façons (un drapeau de fin de tag dans une version "
                           "qui n'en a pas)");
    if (result != TrakolaTagLibSaved)
        return std::nullopt;
    const QByteArray bytes(saved, qsizetype(savedSize));
    taglib->free(saved);
    if (bytes.size() < 10 + kAudioStandIn.size() || !bytes.endsWith(kAudioStandIn))
        return std::nullopt;
    const std::optional<Id3v2Frames::Header> h =
        Id3v2Frames::parseHeader(reinterpret_cast<const unsigned char *>(bytes.constData()));
    if (!h || h->totalSize() != bytes.size() - kAudioStandIn.size())
        return std::nullopt;
    return bytes.left(bytes.size() - kAudioStandIn.size());
}

QByteArray folderOf(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    // "/m/a.mp3" gives "/m", "/a.mp3" gives "/", and a bare "a.mp3" gives ".".
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
}

QByteArray baseOf(const QByteArray &name)
{
    return name.mid(name.lastIndexOf('/') + 1);
}

constexpr char kSiblingMark[] = ".trakola-";

// Removes the hidden files beside name that a rewrite of it left when its process ended midway:
// older than a few minutes, and locked by no process (a running rewrite holds its file locked).
void removeStaleSiblings(const QByteArray &name)
{
    const QByteArray folder = folderOf(name);
    const QByteArray prefix = '.' + baseOf(name) + kSiblingMark;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const time_t now = ::time(nullptr);
    while (const struct dirent *entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (!entryName.startsWith(prefix) || entryName.size() != prefix.size() + 6)
            continue;
        const QByteArray path = folder + '/' + entryName;
        struct stat st {
        };
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            now - st.st_mtime < Id3v2Writing::StaleSeconds)
            continue;
        const PosixFile::Fd fd = PosixFile::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
        if (fd.isOpen() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
    }
    ::closedir(dir);
}

// Where the old file's audio ends: before its ID3v1 block, if it has one after the audio start.
qint64 audioEnd(int fd, qint64 size, qint64 audioStart)
{
    char tail[3];
    if (size - kBlock >= audioStart && PosixFile::readAt(fd, tail, 3, size - kBlock) == 3 && tail[0] == 'T' &&
        tail[1] == 'A' && tail[2] == 'G')
        return size - kBlock;
    return size;
}

// Why the tag that starts the file cannot be rewritten safely (French), or nothing.
QString refusalOf(int fd, qint64 size, const Id3v2Frames::Header &h, qint64 &tagSize)
{
    tagSize = h.totalSize();
    if (tagSize > size)
        return QStringLiteral("sa taille déclarée (%1 octets) dépasse celle du fichier (%2 octets)")
            .arg(tagSize)
            .arg(size);
    unsigned char sync[4] = {};
    const qint64 got = PosixFile::readAt(fd, reinterpret_cast<char *>(sync), 4, tagSize);
    const bool audio = got == 4 && sync[0] == 0xFF && (sync[1] & 0xE0) == 0xE0;
    if (!audio && audioEnd(fd, size, tagSize) != tagSize)
        return QStringLiteral("sa taille déclarée (%1 octets) ne mène pas au début du son").arg(tagSize);
    if (tagSize > Id3v2Writing::LargestTag)
        return QStringLiteral("il dépasse %1 Mo").arg(Id3v2Writing::LargestTag >> 20);
    return QString();
}

QString refusalOf(const QByteArray &tag)
{
    const std::optional<Id3v2Frames::Survey> s = Id3v2Frames::survey(tag, Id3v2Writing::MostFrames);
    if (!s)
        return QStringLiteral("il a plus de %1 cadres").arg(Id3v2Writing::MostFrames);
    if (s->encrypted)
        return QStringLiteral("il a un cadre chiffré, que le programme ne sait pas réécrire");
    if (s->compressedTag)
        return QStringLiteral("il est compressé en entier, ce que le programme ne sait pas réécrire");
    return QString();
}

// A new hidden file beside name, locked for as long as it is open (so that no other rewrite takes
// it for a leftover), removed when it goes unless kept.
class Sibling
{
public:
    explicit Sibling(const QByteArray &name)
        : m_path(folderOf(name) + "/." + baseOf(name) + kSiblingMark + "XXXXXX")
    {
        const int raw = ::mkostemp(m_path.data(), O_CLOEXEC);
        if (raw < 0) {
            m_path.clear();
            return;
        }
        m_fd = PosixFile::Fd(raw);
        ::flock(raw, LOCK_EX);
    }
    ~Sibling()
    {
        if (!m_kept && !m_path.isEmpty())
            ::unlink(m_path.constData());
    }
    Sibling(const Sibling &) = delete;
    Sibling &operator=(const Sibling &) = delete;

    bool isMade() const { return m_fd.isOpen(); }
    int fd() const { return m_fd.get(); }
    const QByteArray &path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    QByteArray m_path;
    PosixFile::Fd m_fd;
    bool m_kept = false;
};

BothTagsOutcome refused(const QString &reason, const QString &path, const Id3v1Tag &id3v1,
                        const FileIdentity &expected)
{
    BothTagsOutcome out;
    // The reason follows a colon in the messages that show it ("Tag ID3v2 laissé tel quel : …"):
    // it begins in lower case, also when it comes from elsewhere (a library that cannot be opened).
    out.id3v2Refusal = reason;
    if (!out.id3v2Refusal.isEmpty())
        out.id3v2Refusal[0] = out.id3v2Refusal[0].toLower();
    out.result = writeId3v1(path, id3v1, expected);
    return out;
}

BothTagsOutcome outcome(TagWriteResult result)
{
    BothTagsOutcome out;
    out.result = result;
    return out;
}

} // namespace

bool startsWithId3v2(const QString &path)
{
    const PosixFile::Fd fd = PosixFile::open(PathCodec::encode(path), O_RDONLY | O_NONBLOCK);
    char head[3];
    // A file shorter than three bytes fails the length test before head is looked at.
    return fd.isOpen() && PosixFile::readAt(fd.get(), head, 3, 0) == 3 && head[0] == 'I' && head[1] == 'D' &&
           head[2] == '3';
}

BothTagsOutcome writeBothTags(const QString &path, const TagChange &change, const Id3v1Tag &id3v1,
                              const FileIdentity &expected)
{
    // A link is resolved once; the file it leads to is rewritten under its own name.
    char *resolved = ::realpath(PathCodec::encode(path).constData(), nullptr);
    if (!resolved)
        return outcome(TagWriteResult::Failed);
    const QByteArray name(resolved);
    std::free(resolved);
    const QString target = PathCodec::decode(name);

    const std::optional<struct stat> st = PosixFile::status(name);
    if (!st || !S_ISREG(st->st_mode))
        return outcome(TagWriteResult::Failed);
    if ((st->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(name.constData(), W_OK) != 0)
        return outcome(TagWriteResult::ReadOnly);
    const PosixFile::Fd in = PosixFile::open(name, O_RDONLY | O_NONBLOCK);
    const std::optional<struct stat> old = in.isOpen() ? PosixFile::status(in.get()) : std::nullopt;
    if (!old || !S_ISREG(old->st_mode))
        return outcome(TagWriteResult::Failed);
    if (!expected.matches(*old))
        return outcome(TagWriteResult::Changed);
    const qint64 size = qint64(old->st_size);

    unsigned char head[10];
    if (PosixFile::readAt(in.get(), reinterpret_cast<char *>(head), 10, 0) != 10)
        return outcome(TagWriteResult::Failed);
    const std::optional<Id3v2Frames::Header> header = Id3v2Frames::parseHeader(head);
    if (!header)
        return refused(QStringLiteral("son en-tête n'est pas celui d'un tag ID3v2 valable"), target, id3v1,
                       expected);
    qint64 tagSize = 0;
    if (const QString why = refusalOf(in.get(), size, *header, tagSize); !why.isEmpty())
        return refused(why, target, id3v1, expected);
    QByteArray oldTag(qsizetype(tagSize), Qt::Uninitialized);
    if (PosixFile::readAt(in.get(), oldTag.data(), tagSize, 0) != tagSize)
        return outcome(TagWriteResult::Failed);
    if (const QString why = refusalOf(oldTag); !why.isEmpty())
        return refused(why, target, id3v1, expected);
    QString why;
    const std::optional<QByteArray> newTag = changedTag(oldTag, change, header->major, why);
    oldTag = QByteArray();
    if (!newTag)
        return why.isEmpty() ? outcome(TagWriteResult::Failed) : refused(why, target, id3v1, expected);

    removeStaleSiblings(name);
    Sibling sibling(name);
    if (!sibling.isMade())
        return outcome(TagWriteResult::Failed);
    const int out = sibling.fd();
    // The new file must belong to whom the old one belongs: an ordinary user cannot give a file away,
    // so a file of another owner (or of a group the user is not in) keeps its tag.
    const std::optional<struct stat> made = PosixFile::status(out);
    if (!made)
        return outcome(TagWriteResult::Failed);
    if ((made->st_uid != old->st_uid || made->st_gid != old->st_gid) &&
        ::fchown(out, old->st_uid, old->st_gid) != 0)
        return refused(
            QStringLiteral("le fichier appartient à un autre utilisateur ou à un autre groupe, que sa "
                           "copie réécrite ne pourrait pas garder"),
            target, id3v1, expected);
    if (::fchmod(out, old->st_mode & 07777) != 0)
        return outcome(TagWriteResult::Failed);
    if (!PosixFile::copyExtendedAttributes(in.get(), out))
        return refused(
            QStringLiteral("ses attributs étendus ne pourraient pas être gardés par sa copie réécrite"),
            target, id3v1, expected);

    const qint64 audioStart = tagSize;
    const qint64 end = audioEnd(in.get(), size, audioStart);
    const qint64 audioBytes = end - audioStart;
    const QByteArray block = buildId3v1Block(id3v1);
    const qint64 length = newTag->size() + audioBytes + kBlock;
    const bool written = PosixFile::writeAllAt(out, newTag->constData(), newTag->size(), 0) &&
                         PosixFile::copyRange(in.get(), audioStart, audioBytes, out, newTag->size()) &&
                         PosixFile::writeAllAt(out, block.constData(), kBlock, length - kBlock) &&
                         PosixFile::truncate(out, length) && ::fsync(out) == 0;
    if (!written) {
        BothTagsOutcome failed = outcome(TagWriteResult::Failed);
        failed.error = errno;
        return failed;
    }
    const std::optional<int> attributes = FileAttributes::read(target);
    if (attributes && (*attributes & ~FileAttributes::ReadOnly) != 0 &&
        !FileAttributes::write(PathCodec::decode(sibling.path()), *attributes))
        return outcome(TagWriteResult::Failed);

    // The last look before the new file takes the name: still the file that was read?
    const std::optional<struct stat> now = PosixFile::status(name);
    if (!now || !expected.matches(*now))
        return outcome(TagWriteResult::Changed);
    if (::rename(sibling.path().constData(), name.constData()) != 0)
        return outcome(TagWriteResult::Failed);
    sibling.keep();
    const PosixFile::Fd folder = PosixFile::open(folderOf(name), O_RDONLY | O_DIRECTORY);
    if (folder.isOpen())
        ::fsync(folder.get());
    BothTagsOutcome done = outcome(TagWriteResult::Written);
    if (header->major == 2)
        done.note =
            QStringLiteral("le tag ID3v2.2 est écrit en ID3v2.3 (TagLib ne sait pas écrire la version 2.2)");
    return done;
}
