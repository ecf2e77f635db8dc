// trakola-cli tag on files that start with an ID3v2 tag, as hostile or odd as users' files get:
// files over 4 GiB, tags whose size does not fit, links, files of other owners or with extended
// attributes, leftovers of a killed run, tags of millions of frames. The file never loses a byte
// of audio, and what cannot be rewritten safely keeps its ID3v2 tag and says why.
#include "CliRun.h"
#include "Id3v1.h"
#include "Id3v2Bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace Id3v2Bytes;

namespace
{

// What TagLib reads back from the ID3v2 tag of a file once the program is done with it. major
// stays 0 when no tag was found, which tells that case apart from a tag whose fields are empty.
struct Id3v2Read {
    int major = 0;
    QString title, artist, genre;
    QStringList frames; // frame IDs in order
};

// Opens the file without its audio properties (the false), as the tests look at the tag alone.
// TagLib may hand out a tag pointer even for a file that has no ID3v2 tag, hence the hasID3v2Tag()
// check before it is used; an invalid file or one without the tag gives a default Id3v2Read.
Id3v2Read id3v2Of(const QString &path)
{
    Id3v2Read r;
    TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
    if (!file.isValid() || !file.hasID3v2Tag())
        return r;
    TagLib::ID3v2::Tag *tag = file.ID3v2Tag();
    r.major = int(tag->header()->majorVersion());
    // to8Bit(true) asks TagLib for UTF-8, which is what fromStdString expects; without it the text
    // would come as Latin-1 and accents would be lost.
    r.title = QString::fromStdString(tag->title().to8Bit(true));
    r.artist = QString::fromStdString(tag->artist().to8Bit(true));
    r.genre = QString::fromStdString(tag->genre().to8Bit(true));
    // TagLib turns the three-letter IDs of version 2.2 into four-letter ones while reading, so TT2
    // is listed as TIT2. An ID is not zero-terminated, so its size is passed along.
    for (const TagLib::ID3v2::Frame *f : tag->frameList())
        r.frames << QString::fromLatin1(f->frameID().data(), int(f->frameID().size()));
    return r;
}

// Names of the program's working files still in the folder, joined by spaces; an empty string
// means that a run cleaned up after itself. QDir::Hidden is needed because these names start with
// a dot, and the sort makes the result comparable with a fixed string.
QString hiddenFilesIn(const QString &folder)
{
    QStringList names = QDir(folder)
                            .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort)
                            .filter(QStringLiteral(".trakola-"));
    names.sort(); // in byte order
    return names.join(' ');
}

// Each test gets a fixture object of its own, so a new empty folder: hiddenFilesIn can then expect
// an exact list of names.
class Id3v2RewriteCli : public ::testing::Test
{
protected:
    // Creates or overwrites a file in the test's folder and returns its path. The check is an
    // EXPECT because ASSERT cannot be used in a function that returns a value. The QFile is closed
    // on return, so the bytes are written out before the caller starts the program.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    }
    // The usual starting point: a version 2.3 tag with a title and an artist, then audio, and no
    // ID3v1 block. A successful or partial tag run thus adds 128 bytes at the end, and the artist
    // shows whether fields that were not given survive.
    QString plainFile(const QString &name, int audioFrames = 20)
    {
        return write(name,
                     tag(3, text(3, "TIT2", "Ancien") + text(3, "TPE1", "Quelqu'un")) + audio(audioFrames));
    }

    // Removed with all it contains when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(Id3v2RewriteCli, AFileOverFourGibibytesKeepsEveryByteOfItsAudio)
{
    // 4,295,049,356 bytes, sparse: the tag and a few frames at the start, a few frames at the end,
    // a hole between. The writer holds no more than the tag in memory (a 1 GB address space) and
    // keeps the hole (the limit is not set under AddressSanitizer).
    struct statvfs fs {
    };
    // The sparse file needs little room, but a writer that filled the hole would need over 4 GB.
    // The limit is 256 << 20 = 268,435,456 bytes free for ordinary users (f_bavail).
    ASSERT_EQ(::statvfs(QFile::encodeName(dir.path()).constData(), &fs), 0);
    if (qint64(fs.f_bavail) * qint64(fs.f_frsize) < (qint64(256) << 20))
        GTEST_SKIP() << "less than 256 MB free beside the test's files";
    // 2^32 is 4,294,967,296, so this is 82,060 bytes more: an offset or size cut to 32 bits would
    // come out as 82,060 and the checks at the end of the file would fail.
    const qint64 size = 4295049356LL;
    const QByteArray head = tag(3, text(3, "TIT2", "Ancien")) + audio(4);
    const QByteArray end = audio(6);
    const QString path = dir.filePath(QStringLiteral("long.mp3"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(head), head.size());
        // Seeking past the end and writing there leaves the hole; the offset is chosen so that the
        // last byte written is byte number size.
        ASSERT_TRUE(f.seek(size - end.size()));
        ASSERT_EQ(f.write(end), end.size());
    }
    CliSetup limited;
    // The shell sets the limit on itself, then exec replaces it with the program, which inherits
    // the limit. "$0" is the program and "$@" its arguments, quoted so that paths with spaces stay
    // whole.
    limited.shellScript = addressSpaceLimit(1000000) + QStringLiteral("exec \"$0\" \"$@\"");
    const CliRun r =
        runCli({QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Nouveau"), path}, limited);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();

    const Id3v2Read v2 = id3v2Of(path);
    EXPECT_EQ(v2.title, QStringLiteral("Nouveau"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 oldTag = tag(3, text(3, "TIT2", "Ancien")).size();
    QByteArray start = f.read(64 * 1024);
    // The length of the new tag is not known beforehand, as the writer may choose its padding, so
    // it is found as the offset of the first audio frame header. A header that is not within the
    // first 64 KiB gives -1, and the next check then stops the test; a tag has at least its
    // 10-byte header.
    const qint64 newTag = start.indexOf(QByteArray("\xFF\xFB\x90\x64", 4));
    ASSERT_GT(newTag, 10);
    EXPECT_EQ(start.mid(newTag, head.size() - oldTag), head.mid(oldTag));
    // The old tag goes, the new one comes in its place, and an ID3v1 block of 128 bytes is added
    // since the file had none. Any other difference in size is audio lost or added.
    EXPECT_EQ(f.size(), size - oldTag + newTag + 128);
    // The last audio sits just before the ID3v1 block. Reading it leaves the position at the
    // block, which the following read(128) relies on.
    ASSERT_TRUE(f.seek(f.size() - 128 - end.size()));
    EXPECT_EQ(f.read(end.size()), end);
    const std::optional<Id3v1Tag> v1 = parseId3v1(f.read(128));
    ASSERT_TRUE(v1.has_value());
    EXPECT_EQ(v1->title, QStringLiteral("Nouveau"));
    struct stat st {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // st_blocks counts units of 512 bytes. Without the hole the file would take about 8.4 million
    // of them, over 4 GB; 64 MiB leaves ample room for the file system's own block size.
    EXPECT_LT(qint64(st.st_blocks) * 512, qint64(64) << 20) << "the hole is kept";
}

// Where the declared size cannot be right, the place where audio starts is in doubt, so moving
// bytes could cut the audio. The run then appends the ID3v1 block, reports a partial result with
// exit code 1 and leaves everything before the block untouched.
TEST_F(Id3v2RewriteCli, ATagWhoseSizeDoesNotFitTheFileKeepsItsAudioAndGetsTheId3v1BlockAlone)
{
    const QByteArray frames = text(3, "TIT2", "Ancien");
    // The true size of the tag's body: its frames and 64 bytes of padding, without the 10-byte
    // header. Each case declares a size derived from it.
    const qint64 body = frames.size() + 64;
    struct Case {
        const char *what;
        qint64 declared;
        const char *reason;
    };
    // An ID3v2 size has four bytes of 7 bits. 0x41 << 14 puts 65 in the second byte, adding 65 *
    // 16,384 = 1,064,960 bytes; (1 << 28) - 1 is the largest size that fits. Both run past the end
    // of the file. The other two stay inside it: body + 100 lands 100 bytes into the audio, body -
    // 20 stops after 44 of the 64 padding bytes.
    const Case cases[] = {
        {"one size byte damaged", body + (qint64(0x41) << 14), "dépasse celle du fichier"},
        {"a tag claiming 256 MB", (qint64(1) << 28) - 1, "dépasse celle du fichier"},
        {"a size that ends inside the audio", body + 100, "ne mène pas au début du son"},
        {"a size that ends before the padding", body - 20, "ne mène pas au début du son"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray old = tag(3, frames, 64, c.declared) + audio(196);
        const QString path = write(QStringLiteral("abime.mp3"), old);
        const CliRun r =
            runCli({QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Nouveau"), path});
        EXPECT_EQ(r.exitCode, 1);
        const QString err = QString::fromUtf8(r.err);
        EXPECT_TRUE(err.contains(QStringLiteral("tag ID3v2 laissé tel quel : sa taille déclarée")))
            << qPrintable(err);
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.reason))) << qPrintable(err);
        EXPECT_TRUE(err.contains(QStringLiteral("seul le tag ID3v1 a été écrit"))) << qPrintable(err);
        EXPECT_TRUE(err.contains(QStringLiteral("1 fichier n'a reçu que le tag ID3v1."))) << qPrintable(err);
        const QByteArray now = fileBytes(path);
        // Together with startsWith, this proves that the block was appended and nothing else was
        // touched: checking the prefix alone would accept extra bytes.
        EXPECT_EQ(now.size(), old.size() + 128);
        EXPECT_TRUE(now.startsWith(old)) << "every byte of the file as it was";
        const std::optional<Id3v1Tag> v1 = parseId3v1(now.right(128));
        ASSERT_TRUE(v1.has_value());
        EXPECT_EQ(v1->title, QStringLiteral("Nouveau"));
        EXPECT_EQ(hiddenFilesIn(dir.path()), QString());
    }
}

TEST_F(Id3v2RewriteCli, TagThroughALinkRewritesItsTargetAndTheLinkStays)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("vrai")));
    const QString target = plainFile(QStringLiteral("vrai/a.mp3"));
    const QString link = dir.filePath(QStringLiteral("lien.mp3"));
    // The link's text is relative, and the system resolves it from the folder of the link and not
    // from the current one, so the program must do the same to find vrai/a.mp3.
    ASSERT_EQ(::symlink("vrai/a.mp3", QFile::encodeName(link).constData()), 0);
    const CliRun r =
        runCli({QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Nouveau"), link});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    struct stat st {
    };
    // lstat looks at the link itself. A rewrite that renamed its new file over the path as given
    // would leave a regular file here, and the target with its old tag.
    ASSERT_EQ(::lstat(QFile::encodeName(link).constData(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(QFile::symLinkTarget(link), target);
    const Id3v2Read v2 = id3v2Of(target);
    EXPECT_EQ(v2.title, QStringLiteral("Nouveau"));
    EXPECT_EQ(v2.artist, QStringLiteral("Quelqu'un"));
    EXPECT_EQ(parseId3v1(fileBytes(target).right(128)).value_or(Id3v1Tag()).title, QStringLiteral("Nouveau"));
    // Both folders are checked, as a working file could have been made beside the link or beside
    // its target.
    EXPECT_EQ(hiddenFilesIn(dir.path()) + hiddenFilesIn(dir.filePath(QStringLiteral("vrai"))), QString());
}

// A rewritten copy is a new file, which would belong to the superuser running the test and carry
// none of the attributes unless the program puts them back. The owner, group and mode set here
// differ from what a new file would get.
TEST_F(Id3v2RewriteCli, TheRewrittenFileKeepsOwnerGroupModeAndExtendedAttributes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner needs the superuser";
    const QString path = plainFile(QStringLiteral("a.mp3"));
    const QByteArray name = QFile::encodeName(path);
    // The value is stored as 6 bytes without a terminating zero. The zeroed 16-byte buffer further
    // down supplies it, so that EXPECT_STREQ can compare the text.
    if (::setxattr(name.constData(), "user.trakola.essai", "valeur", 6, 0) != 0)
        GTEST_SKIP() << "the file system keeps no user extended attributes (" << errno << ")";
    ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    const CliRun r =
        runCli({QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Nouveau"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(id3v2Of(path).title, QStringLiteral("Nouveau"));
    struct stat st {
    };
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    // The mask drops the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    char value[16] = {};
    EXPECT_EQ(::getxattr(name.constData(), "user.trakola.essai", value, sizeof value), 6);
    EXPECT_STREQ(value, "valeur");
}

TEST_F(Id3v2RewriteCli, AnotherUsersFileIsNeverGivenToWhoeverTagsIt)
{
    // A file of the superuser that anyone may write: an ordinary user's rewrite would make it theirs.
    if (::geteuid() != 0)
        GTEST_SKIP() << "the test needs a file of another user";
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    // The folder was opened to everyone just before, so the ordinary user could create a copy and
    // rename it there: what stops the rewrite is the owner of the file, not a lack of permission.
    const QString path = plainFile(QStringLiteral("a.mp3"));
    const QByteArray name = QFile::encodeName(path);
    // Set by chmod because the umask would have taken bits away at creation. Write access for all
    // is what lets the ID3v1 block still be appended in place, which changes no owner.
    ASSERT_EQ(::chmod(name.constData(), 0666), 0);
    const QByteArray old = fileBytes(path);
    const CliRun r = runCliAsOrdinaryUser(
        {QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Nouveau"), path});
    // A negative exit code means that the program was not run as the other user, so there is
    // nothing to judge.
    if (r.exitCode < 0)
        GTEST_SKIP() << "cannot switch to an ordinary user";
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral(
        "tag ID3v2 laissé tel quel : le fichier appartient à un autre utilisateur ou à un autre groupe")))
        << r.err.constData();
    struct stat st {
    };
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    const QByteArray now = fileBytes(path);
    EXPECT_TRUE(now.startsWith(old));
    EXPECT_EQ(parseId3v1(now.right(128)).value_or(Id3v1Tag()).title, QStringLiteral("Nouveau"));
    EXPECT_EQ(hiddenFilesIn(dir.path()), QString());
}

TEST_F(Id3v2RewriteCli, TheNextTagRemovesTheLeftoversOfARunThatWasKilled)
{
    const QString path = plainFile(QStringLiteral("a.mp3"));
    plainFile(QStringLiteral("b.mp3"));
    // Makes a 4096-byte file and sets its access and modification times ageSeconds into the past.
    // It is closed first, because QFile buffers: a write flushed after utimensat would make the
    // file look new again.
    const auto leftover = [this](const char *name, qint64 ageSeconds) {
        const QString p = dir.filePath(QString::fromLatin1(name));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(QByteArray(4096, 'x')) == 4096);
        f.close();
        const struct timespec times[2] = {{::time(nullptr) - ageSeconds, 0},
                                          {::time(nullptr) - ageSeconds, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), times, 0), 0);
        return p;
    };
    leftover(".a.mp3.trakola-AbC123", 3600);                      // an ended run's: removed
    const QString held = leftover(".a.mp3.trakola-XyZ789", 3600); // locked: a run still going
    leftover(".a.mp3.trakola-Recent", 10);                        // too young to tell
    leftover(".b.mp3.trakola-Other1", 3600);                      // another file's
    leftover(".a.mp3.trakola-longer-name", 3600);                 // not a name the program makes
    // The test's own flock plays the part of a live run. It belongs to this open descriptor, so
    // the descriptor must stay open until runCli has returned; closing it earlier would make this
    // leftover look abandoned.
    const int lock = ::open(QFile::encodeName(held).constData(), O_RDONLY);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const CliRun r =
        runCli({QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Nouveau"), path});
    ::close(lock);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // One of the five is gone: AbC123 has the right file name, a six-character ending, an age of
    // an hour and no lock. Each of the others fails one of these conditions. Byte order puts
    // capitals before small letters, so Recent and XyZ789 come before longer-name.
    EXPECT_EQ(hiddenFilesIn(dir.path()),
              QStringLiteral(".a.mp3.trakola-Recent .a.mp3.trakola-XyZ789 .a.mp3.trakola-longer-name "
                             ".b.mp3.trakola-Other1"));
}

TEST_F(Id3v2RewriteCli, ATagOfMillionsOfTinyFramesIsReadWithinAFewMegabytes)
{
    // 5 million frames of 12 bytes after the title: info reads the title (the frames it shows are
    // among the first ones) and tag keeps the tag as it is, both in a 250 MB address space (without
    // the limit under AddressSanitizer).
    QByteArray frames = text(3, "TIT2", "Titre") + text(3, "TPE1", "Artiste");
    // A 10-byte frame header and 2 bytes of data. Five million of them make 60,000,000 bytes,
    // which still fits the 268,435,455 that an ID3v2 size can state, so the tag itself is well
    // formed.
    const QByteArray tiny = frame(3, "PRIV", "xy");
    // Reserving the 60 MB at once spares the repeated growing and copying of the array.
    frames.reserve(frames.size() + 5000000 * tiny.size());
    for (int i = 0; i < 5000000; ++i)
        frames += tiny;
    const QString path = write(QStringLiteral("cadres.mp3"), tag(3, frames) + audio(20));
    // Gives the memory back before the program runs; the frames are already in the file.
    frames.clear();
    frames.squeeze();
    CliSetup limited;
    limited.shellScript = addressSpaceLimit(250000) + QStringLiteral("exec \"$0\" \"$@\"");
    const CliRun info =
        runCli({QStringLiteral("info"), QStringLiteral("--exact"), QStringLiteral("--json"), path}, limited);
    ASSERT_EQ(info.exitCode, 0) << info.err.constData();
    EXPECT_TRUE(info.out.contains("\"Titre\"")) << info.out.left(2000).constData();
    EXPECT_TRUE(info.out.contains("\"Artiste\"")) << info.out.left(2000).constData();

    const QByteArray old = fileBytes(path);
    const CliRun tagged =
        runCli({QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Nouveau"), path}, limited);
    EXPECT_EQ(tagged.exitCode, 1);
    // The tag has 5,000,002 frames, far past the 20,000 that the message names. The run must
    // refuse before building an object for each frame, which would not fit the address space.
    EXPECT_TRUE(QString::fromUtf8(tagged.err)
                    .contains(QStringLiteral("tag ID3v2 laissé tel quel : il a plus de 20000 cadres")))
        << tagged.err.constData();
    const QByteArray now = fileBytes(path);
    EXPECT_EQ(now.size(), old.size() + 128);
    EXPECT_TRUE(now.startsWith(old));
}

// The message is a notice and not a failure, so the exit code stays 0. The artist was not given on
// the command line: finding it shows that the conversion from TP1 to TPE1 kept the other frames.
TEST_F(Id3v2RewriteCli, AVersionTwoPointTwoTagIsWrittenAsTwoPointThreeAndSaysSo)
{
    const QString path = write(QStringLiteral("v22.mp3"),
                               tag(2, text(2, "TT2", "Ancien") + text(2, "TP1", "Quelqu'un")) + audio(20));
    const CliRun r =
        runCli({QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Nouveau"), path});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(
        QStringLiteral("le tag ID3v2.2 est écrit en ID3v2.3 (TagLib ne sait pas écrire la version 2.2)")))
        << r.err.constData();
    const Id3v2Read v2 = id3v2Of(path);
    EXPECT_EQ(v2.major, 3);
    EXPECT_EQ(v2.title, QStringLiteral("Nouveau"));
    EXPECT_EQ(v2.artist, QStringLiteral("Quelqu'un"));
}

TEST_F(Id3v2RewriteCli, OnlyTheFieldsGivenAreAddedToTheTag)
{
    // No genre frame for a tag that had none (the ID3v1 block gets its "Other" all the same).
    for (const int major : {2, 3, 4}) {
        SCOPED_TRACE(major);
        const QString path = write(QStringLiteral("a.mp3"),
                                   tag(major, text(major, major == 2 ? "TT2" : "TIT2", "Titre")) + audio(20));
        const CliRun r =
            runCli({QStringLiteral("tag"), QStringLiteral("--artist"), QStringLiteral("X"), path});
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        // The whole list is compared, order included: a genre or any other frame added without
        // being asked for would fail here, even an empty one.
        EXPECT_EQ(id3v2Of(path).frames, (QStringList{QStringLiteral("TIT2"), QStringLiteral("TPE1")}));
    }
}

// Here the encrypted frame is the very title to be replaced, and it still stops the rewrite of the
// whole tag. The readable artist beside it changes nothing.
TEST_F(Id3v2RewriteCli, ATagWithAnEncryptedFrameIsLeftAsItIs)
{
    for (const int major : {3, 4}) {
        SCOPED_TRACE(major);
        // The encryption flag, then the method byte and the encrypted text.
        const QByteArray encrypted =
            frame(major, "TIT2", QByteArray("\x80\x13\x37\x42\x99", 5), major == 3 ? 0x40 : 0x04);
        const QByteArray old = tag(major, encrypted + text(major, "TPE1", "Quelqu'un")) + audio(20);
        const QString path = write(QStringLiteral("chiffre.mp3"), old);
        const CliRun r =
            runCli({QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Nouveau"), path});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral(
            "tag ID3v2 laissé tel quel : il a un cadre chiffré, que le programme ne sait pas réécrire")))
            << r.err.constData();
        const QByteArray now = fileBytes(path);
        EXPECT_TRUE(now.startsWith(old));
        EXPECT_EQ(parseId3v1(now.right(128)).value_or(Id3v1Tag()).title, QStringLiteral("Nouveau"));
    }
}

} // namespace

namespace
{

// Unlike the refusals above, nothing is written here, not even the ID3v1 block: that one would
// also end past the limit. By default the system ends a process that writes past it with SIGXFSZ,
// so exit code 1 with a message shows that the program got to handle the case itself.
TEST_F(Id3v2RewriteCli, AFileSizeLimitIsNamedAndTheFileStaysAsItWas)
{
    for (const bool v1Only : {false, true}) {
        SCOPED_TRACE(v1Only ? "ID3v1 alone" : "both tags");
        // 100 blocks of 1 KiB allowed; the file is larger: the first write past the limit fails.
        const QString path = plainFile(QStringLiteral("gros.mp3"), 300);
        const QByteArray old = fileBytes(path);
        CliSetup limited;
        limited.shellScript = QStringLiteral("ulimit -f 100; exec \"$0\" \"$@\"");
        QStringList args{QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Nouveau"), path};
        // Index 1 is just after the command name tag, before the other options.
        if (v1Only)
            args.insert(1, QStringLiteral("--v1-only"));
        const CliRun r = runCli(args, limited);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(
            QStringLiteral("le fichier écrit dépasserait la taille de fichier permise à ce programme (limite "
                           "ulimit -f) ; le fichier "
                           "n'a pas été modifié")))
            << r.err.constData();
        EXPECT_EQ(fileBytes(path), old);
        EXPECT_EQ(hiddenFilesIn(dir.path()), QString());
    }
}

} // namespace

namespace
{

TEST_F(Id3v2RewriteCli, AFooterFlagInAVersionWithoutFooterKeepsTheTagAsItIs)
{
    // Version 2.3 has no footer; TagLib would still take 10 more bytes for one (found by fuzzing:
    // its rewrite then wrote out of its buffer).
    QByteArray old = tag(3, text(3, "TIT2", "Ancien")) + audio(20);
    // Byte 5 of the header holds the flags, after "ID3" and two version bytes. 0x10 is the footer
    // flag of version 2.4, so two readings differ by 10 bytes on where the audio starts.
    old[5] = char(0x10);
    const QString path = write(QStringLiteral("drapeau.mp3"), old);
    const CliRun r =
        runCli({QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Nouveau"), path});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(
        QStringLiteral("tag ID3v2 laissé tel quel : son en-tête se lit de deux "
                       "façons")))
        << r.err.constData();
    const QByteArray now = fileBytes(path);
    EXPECT_TRUE(now.startsWith(old));
    EXPECT_EQ(parseId3v1(now.right(128)).value_or(Id3v1Tag()).title, QStringLiteral("Nouveau"));
}

} // namespace

namespace
{

TEST_F(Id3v2RewriteCli, ExtendedAttributesTheCopyCouldNotKeepKeepTheTagAsItIs)
{
    // An ordinary user's own file with an attribute of the security namespace, which only the
    // superuser may set: a rewritten copy would lose it.
    if (::geteuid() != 0)
        GTEST_SKIP() << "setting a security attribute needs the superuser";
    ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
    const QString path = plainFile(QStringLiteral("a.mp3"));
    const QByteArray name = QFile::encodeName(path);
    if (::setxattr(name.constData(), "security.trakola", "essai", 5, 0) != 0)
        GTEST_SKIP() << "the file system keeps no security attributes (" << errno << ")";
    // The file must belong to the user who runs the program, or the refusal over another owner
    // would come first. The attribute is set before this, while the test is still working as the
    // superuser.
    ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    const QByteArray old = fileBytes(path);
    const CliRun r = runCliAsOrdinaryUser(
        {QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Nouveau"), path});
    if (r.exitCode < 0)
        GTEST_SKIP() << "cannot switch to an ordinary user";
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(
        QStringLiteral("tag ID3v2 laissé tel quel : ses attributs étendus ne pourraient pas être gardés par "
                       "sa copie réécrite")))
        << r.err.constData();
    char value[16] = {};
    // Appending the ID3v1 block in place keeps the same file, and with it the attribute: 5 is the
    // length of its value.
    EXPECT_EQ(::getxattr(name.constData(), "security.trakola", value, sizeof value), 5);
    const QByteArray now = fileBytes(path);
    EXPECT_TRUE(now.startsWith(old));
    EXPECT_EQ(parseId3v1(now.right(128)).value_or(Id3v1Tag()).title, QStringLiteral("Nouveau"));
    EXPECT_EQ(hiddenFilesIn(dir.path()), QString());
}

} // namespace
