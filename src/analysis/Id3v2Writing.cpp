/*
 * Rewrites a tagged MP3 by building the new file in memory and swapping it in under the old name.
 * writeBothTags runs the steps in order: check that the file may be written, load it, edit it,
 * store the result beside it, look at the original again, rename, and sync the folder. The
 * FileIdentity from the caller is tested twice, once on the open descriptor and once just before
 * the rename. No state is kept between calls, and each step that fails ends the run with its own
 * TagWriteResult.
 */
#include "Id3v2Writing.h"

#include "FileAttributes.h"
#include "Genres.h"
#include "PathCodec.h"
#include "PosixFile.h"
#include "TagLibText.h"

#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2header.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kBlock = 128;

// The whole file, checked to be the expected one once read; nothing when it cannot be read or
// is not.
std::optional<QByteArray> readWhole(const QByteArray &name, const FileIdentity &expected, bool &changed)
{
    const PosixFile::Fd fd = PosixFile::open(name, O_RDONLY | O_NONBLOCK);
    if (!fd.isOpen())
        return std::nullopt;
    const std::optional<struct stat> st = PosixFile::status(fd.get());
    if (!st || !S_ISREG(st->st_mode))
        return std::nullopt;
    // Set only once a regular file is open, so the caller can tell a different file (Changed) from
    // an unreadable one (Failed). Testing the descriptor rather than the path ties the check to
    // the very file whose bytes are read next.
    changed = !expected.matches(*st);
    if (changed)
        return std::nullopt;
    QByteArray bytes(qsizetype(st->st_size), Qt::Uninitialized);
    // A short read, as when the file shrinks after its status was taken, counts as failure;
    // otherwise the tail would be uninitialized bytes.
    if (PosixFile::readAt(fd.get(), bytes.data(), bytes.size(), 0) != bytes.size())
        return std::nullopt;
    return bytes;
}

void applyTo(TagLib::ID3v2::Tag &tag, const TagChange &change)
{
    // A field without a value keeps its frames as they are; a given but empty text still reaches
    // the setter.
    auto text = [](const std::optional<QString> &given, void (TagLib::ID3v2::Tag::*set)(const TagLib::String &),
                   TagLib::ID3v2::Tag &t) {
        if (given)
            (t.*set)(TagLibText::fromQString(*given));
    };
    text(change.title, &TagLib::ID3v2::Tag::setTitle, tag);
    text(change.artist, &TagLib::ID3v2::Tag::setArtist, tag);
    text(change.album, &TagLib::ID3v2::Tag::setAlbum, tag);
    text(change.comment, &TagLib::ID3v2::Tag::setComment, tag);
    // toUInt gives 0 when no number is left, and TagLib takes a year of 0 as a request to remove
    // the frame.
    if (change.year)
        tag.setYear(TagRules::yearDigits(*change.year).toUInt());
    if (change.genre)
        tag.setGenre(TagLibText::fromQString(Genres::name(*change.genre)));
    if (change.track)
        tag.setTrack(unsigned(*change.track));
}

// The file's bytes with the change in its ID3v2 tag and the given ID3v1 block at its end.
std::optional<QByteArray> changedBytes(const QByteArray &old, const TagChange &change, const Id3v1Tag &id3v1)
{
    TagLib::ByteVectorStream stream(TagLib::ByteVector(old.constData(), unsigned(old.size())));
    {
        // The inner scope ends the File before the stream's bytes are taken. The stream is not
        // owned by the File, so it outlives it; false skips reading the audio properties, which
        // are not needed here.
        TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
        if (!file.isValid() || !file.hasID3v2Tag())
            return std::nullopt;
        TagLib::ID3v2::Tag *tag = file.ID3v2Tag(false);
        const TagLib::ID3v2::Version version =
            tag->header()->majorVersion() == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
        applyTo(*tag, change);
        // Only the ID3v2 tag is saved. StripNone keeps the other tags, and DoNotDuplicate stops
        // TagLib from copying values between ID3v1 and ID3v2, since the ID3v1 block is set below.
        if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, version, TagLib::File::DoNotDuplicate))
            return std::nullopt;
    }
    const TagLib::ByteVector *data = stream.data();
    QByteArray bytes(data->data(), qsizetype(data->size()));
    const QByteArray block = buildId3v1Block(id3v1);
    // An existing block is replaced in place, otherwise one is added: with 1000 bytes the marker
    // is looked for at offset 872, and the result is 1000 bytes long if it is there, 1128 if not.
    if (bytes.size() >= kBlock && bytes.mid(bytes.size() - kBlock, 3) == "TAG")
        bytes.replace(bytes.size() - kBlock, kBlock, block);
    else
        bytes.append(block);
    return bytes;
}

QByteArray folderOf(const QByteArray &name)
{
    const qsizetype slash = name.lastIndexOf('/');
    // "/m/a.mp3" gives "/m", "/a.mp3" gives "/", and a bare "a.mp3" gives ".".
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : name.left(slash);
}

// Writes bytes to a new hidden file beside name, with the old file's permissions and attributes,
// on disk; its name, or nothing (and no file left) on failure.
std::optional<QByteArray> writeBeside(const QByteArray &name, const QByteArray &bytes, const struct stat &old,
                                      int attributes)
{
    const qsizetype slash = name.lastIndexOf('/');
    // "/m/a.mp3" becomes "/m/.a.mp3.trakola-XXXXXX", and mkostemp then overwrites the X's in this
    // same buffer, so temp holds the real name. Sharing the folder lets the later rename replace
    // the file in one step.
    QByteArray temp = name.left(slash + 1) + '.' + name.mid(slash + 1) + ".trakola-XXXXXX";
    const int raw = ::mkostemp(temp.data(), O_CLOEXEC);
    if (raw < 0)
        return std::nullopt;
    PosixFile::Fd fd(raw);
    bool ok = PosixFile::writeAllAt(fd.get(), bytes.constData(), bytes.size(), 0) &&
              ::fchmod(fd.get(), old.st_mode & 07777) == 0;
    // An ordinary user cannot give a file to another owner (EPERM): the new file is then this user's.
    if (ok && ::fchown(fd.get(), old.st_uid, old.st_gid) != 0 && errno != EPERM)
        ok = false;
    // The data must be on disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    ok = ok && ::fsync(fd.get()) == 0;
    if (ok && (attributes & ~FileAttributes::ReadOnly) != 0)
        ok = FileAttributes::write(PathCodec::decode(temp), attributes);
    if (!ok) {
        ::unlink(temp.constData());
        return std::nullopt;
    }
    return temp;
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

TagWriteResult writeBothTags(const QString &path, const TagChange &change, const Id3v1Tag &id3v1,
                             const FileIdentity &expected)
{
    const QByteArray name = PathCodec::encode(path);
    const std::optional<struct stat> st = PosixFile::status(name);
    if (!st || !S_ISREG(st->st_mode))
        return TagWriteResult::Failed;
    // Renaming needs rights on the folder only, so a read-only file would be replaced without this
    // test. The mode bits are tested too because access lets root write even to a file with mode
    // 0444.
    if ((st->st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(name.constData(), W_OK) != 0)
        return TagWriteResult::ReadOnly;
    bool changed = false;
    const std::optional<QByteArray> old = readWhole(name, expected, changed);
    if (!old)
        return changed ? TagWriteResult::Changed : TagWriteResult::Failed;
    const std::optional<QByteArray> bytes = changedBytes(*old, change, id3v1);
    if (!bytes)
        return TagWriteResult::Failed;
    const std::optional<int> attributes = FileAttributes::read(path);
    const std::optional<QByteArray> temp = writeBeside(name, *bytes, *st, attributes.value_or(0));
    if (!temp)
        return TagWriteResult::Failed;
    // The last look before the new file takes the name: still the file that was read?
    const std::optional<struct stat> now = PosixFile::status(name);
    if (!now || !expected.matches(*now)) {
        ::unlink(temp->constData());
        return TagWriteResult::Changed;
    }
    if (::rename(temp->constData(), name.constData()) != 0) {
        ::unlink(temp->constData());
        return TagWriteResult::Failed;
    }
    // Syncing the folder makes the rename itself last through a crash. Its result is not used, as
    // the new file is already in place.
    const PosixFile::Fd folder = PosixFile::open(folderOf(name), O_RDONLY | O_DIRECTORY);
    if (folder.isOpen())
        ::fsync(folder.get());
    return TagWriteResult::Written;
}
