// libFuzzer target over the ID3v2 rewrite of trakola-cli tag (TagLib's reading and writing of the
// tag included), on a real temporary file: whatever the file, its audio comes out whole, a tag that
// is not rewritten leaves every byte but the ID3v1 block as it was, a failure leaves the file as it
// was, and no hidden file stays beside it.
//
// Input: the bytes of a small file; its first byte chooses the fields changed.
#include "FuzzFile.h"
#include "Id3v1.h"
#include "Id3v2Frames.h"
#include "Id3v2Writing.h"

#include <QDir>

#include <cstdint>
#include <sys/stat.h>

namespace
{

// Where the audio of a file with this tag ends: before a final ID3v1 block that follows the tag.
qint64 audioEnd(const QByteArray &file, qint64 tagSize)
{
    return file.size() - 128 >= tagSize && file.mid(file.size() - 128, 3) == "TAG" ? file.size() - 128
                                                                                   : file.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (size < 11 || size > 65536)
        return 0;
    const QByteArray old(reinterpret_cast<const char *>(bytes) + 1, qsizetype(size - 1));
    if (!old.startsWith("ID3") || old.size() < 128 || !FuzzFile::write(old))
        return 0;
    TagChange change;
    const uint8_t choice = bytes[0];
    if (choice & 1)
        change.title = QStringLiteral("Nouveau titre é");
    if (choice & 2)
        change.artist = QString(300, QChar(0x263A));
    if (choice & 4)
        change.year = QStringLiteral("2024");
    if (choice & 8)
        change.genre = choice % 148;
    if (choice & 16)
        change.track = choice;
    if (choice & 32)
        change.comment = QString();
    if (!change.title && !change.artist && !change.year && !change.genre && !change.track && !change.comment)
        change.album = QStringLiteral("Album");

    struct stat st {
    };
    FuzzFile::check(::stat(QFile::encodeName(FuzzFile::path()).constData(), &st) == 0);
    const Id3v1Tag id3v1 = change.appliedTo(readId3v1(FuzzFile::path()));
    const BothTagsOutcome outcome = writeBothTags(FuzzFile::path(), change, id3v1, FileIdentity::of(st));
    const QByteArray now = FuzzFile::read();
    const QByteArray block = buildId3v1Block(id3v1);

    FuzzFile::check(QDir(FuzzFile::folder()).entryList(QDir::Files | QDir::Hidden).size() == 1);
    if (outcome.result != TagWriteResult::Written) {
        FuzzFile::check(now == old);
        return 0;
    }
    FuzzFile::check(now.endsWith(block));
    const auto oldHeader = Id3v2Frames::parseHeader(reinterpret_cast<const unsigned char *>(old.constData()));
    if (!outcome.id3v2Refusal.isEmpty()) {
        // Only the ID3v1 block was written: replaced at the end, or added.
        const bool hadBlock = old.mid(old.size() - 128, 3) == "TAG";
        FuzzFile::check(now.size() == old.size() + (hadBlock ? 0 : 128));
        FuzzFile::check(now.left(old.size() - (hadBlock ? 128 : 0)) ==
                        old.left(old.size() - (hadBlock ? 128 : 0)));
        return 0;
    }
    FuzzFile::check(oldHeader.has_value());
    const auto newHeader = Id3v2Frames::parseHeader(reinterpret_cast<const unsigned char *>(now.constData()));
    FuzzFile::check(newHeader.has_value() && newHeader->major >= 3);
    const qint64 oldTag = oldHeader->totalSize(), newTag = newHeader->totalSize();
    const QByteArray oldAudio = old.mid(oldTag, audioEnd(old, oldTag) - oldTag);
    FuzzFile::check(now.size() == newTag + oldAudio.size() + 128);
    FuzzFile::check(now.mid(newTag, oldAudio.size()) == oldAudio);
    return 0;
}
