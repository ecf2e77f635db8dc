#include "FileAttributes.h"
#include "PosixFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{

using namespace FileAttributes;

// The system calls below take the file system's bytes. The returned array is a temporary that
// lives until the end of the full expression, long enough for a constData() passed straight to a
// call.
QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool makeFile(const QString &path, const QByteArray &content = "ID3 data")
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// The word read through a descriptor open on the file, with the mode of its fstat (as
// trakola-cli info --json reads it); nothing when the file cannot be opened.
std::optional<int> readOpen(const QString &path)
{
    const PosixFile::Fd fd = PosixFile::open(native(path), O_RDONLY | O_NONBLOCK);
    const std::optional<struct stat> st = fd.isOpen() ? PosixFile::status(fd.get()) : std::nullopt;
    if (!st)
        return std::nullopt;
    return read(fd.get(), st->st_mode);
}

mode_t modeOf(const QString &path)
{
    struct stat st {
    };
    if (::stat(native(path).constData(), &st) != 0)
        return mode_t(-1);
    return st.st_mode & 07777;
}

// Reads the stored bytes without going through read(), so a wrong format cannot hide behind a
// reader that accepts it. A missing attribute, an empty one and one longer than the buffer all
// come back empty.
QByteArray dosAttrib(const QString &path)
{
    char buffer[128];
    const ssize_t n = ::getxattr(native(path).constData(), "user.DOSATTRIB", buffer, sizeof buffer);
    return n < 0 ? QByteArray() : QByteArray(buffer, int(n));
}

QByteArray content(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The umask for the length of a test.
class UmaskScope
{
public:
    // umask() sets the new mask and returns the old one in the same call. Scopes may nest: the
    // inner one gives back the mask of the outer one.
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }

private:
    mode_t m_old;
};

// A file system mounted for one test (needs root; tests skip when the mount is refused).
class ScratchMount
{
public:
    // The mount point is added after the given arguments, so these must end with the device or
    // image. On failure nothing is thrown: mounted() stays false and error() says why, for the
    // skip message.
    ScratchMount(const QStringList &mountArgs, const QString &where) : m_where(where)
    {
        if (::geteuid() != 0) {
            m_error = QStringLiteral("mounting needs root");
            return;
        }
        QProcess p;
        p.start(QStringLiteral("mount"), mountArgs + QStringList{where});
        // waitForFinished() is also false when the program could not be started; there is then no
        // error output, and the general message below is used.
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            m_error = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
            if (m_error.isEmpty())
                m_error = QStringLiteral("mount failed");
            return;
        }
        m_mounted = true;
    }
    // Unmounts only what this object mounted. Declare it after the temporary folder that holds the
    // mount point: it is then destroyed first, and the folder is no longer busy when it is
    // removed.
    ~ScratchMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_where});
    }
    // The options are passed on as they are, so the caller has to include the word remount itself.
    bool remount(const QString &options)
    {
        return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), options, m_where}) == 0;
    }
    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }

private:
    QString m_where;
    bool m_mounted = false;
    QString m_error;
};

// Tries a real write, since support depends on the file system and its mount. False also when the
// probe file cannot be made, and the probe is removed again after the try.
bool supportsUserXattr(const QString &dir)
{
    const QString probe = dir + QStringLiteral("/xattr-probe");
    if (!makeFile(probe))
        return false;
    const bool ok = ::setxattr(native(probe).constData(), "user.trakola-probe", "1", 1, 0) == 0;
    QFile::remove(probe);
    return ok;
}

class FileAttributesOnXattr : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (!supportsUserXattr(dir.path()))
            GTEST_SKIP() << "the temporary folder's file system does not accept user extended attributes";
        path = dir.filePath(QStringLiteral("song.mp3"));
        ASSERT_TRUE(makeFile(path));
        ASSERT_EQ(::chmod(native(path).constData(), 0644), 0);
    }

    QTemporaryDir dir;
    QString path;
    // Members are built before SetUp() runs, so the mask already holds when the file is made, and
    // it is restored when the fixture is destroyed.
    UmaskScope umaskScope{022};
};

TEST_F(FileAttributesOnXattr, WritesExactlyTheSumAndReadsItBack)
{
    struct Step {
        int write;
        int read;
        mode_t mode;
        const char *stored;
    };
    // A read-only archive file that gets "Caché" (35), then loses "Archive" (3), and so on.
    const Step steps[] = {
        {ReadOnly | Archive, 33, 0444, "0x20"},
        {ReadOnly | Hidden | Archive, 35, 0444, "0x22"},
        {ReadOnly | Hidden, 3, 0444, "0x02"},
        {Hidden | System, 6, 0644, "0x06"},
        {0, 0, 0644, "0x00"},
        {0xFF, Mask, 0444, "0x26"}, // bits outside the four are not kept
        {Archive, 32, 0644, "0x20"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.write);
        ASSERT_TRUE(write(path, s.write));
        EXPECT_EQ(read(path), std::optional<int>(s.read));
        EXPECT_EQ(readOpen(path), std::optional<int>(s.read));
        EXPECT_EQ(modeOf(path), s.mode);
        EXPECT_EQ(dosAttrib(path), QByteArray(s.stored));
    }
    EXPECT_EQ(content(path), QByteArray("ID3 data"));
}

TEST_F(FileAttributesOnXattr, ReadOnlyIsTheWritePermission)
{
    // Clearing read-only gives the owner write access and group/others what the umask allows.
    struct Case {
        mode_t start;
        mode_t umask;
        int write;
        mode_t expected;
    };
    const Case cases[] = {
        {0664, 022, ReadOnly, 0444},
        {0666, 022, ReadOnly | Hidden, 0444},
        {0444, 022, 0, 0644},
        {0444, 002, 0, 0664},
        {0400, 077, Hidden, 0600},
        {0755, 022, ReadOnly, 0555},
        {0555, 022, Archive, 0755},
        {0640, 022, Archive, 0640}, // already writable: the mode is kept as it is
        {0464, 022, Hidden, 0464},  // a write bit for the group is enough not to be read-only
        {0464, 022, ReadOnly, 0444},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.start, 0, 8).arg(c.write).toStdString());
        ASSERT_EQ(::chmod(native(path).constData(), c.start), 0);
        UmaskScope mask(c.umask);
        ASSERT_TRUE(write(path, c.write));
        EXPECT_EQ(modeOf(path), c.expected);
        EXPECT_EQ(read(path).value_or(-1) & ReadOnly, c.write & ReadOnly);
    }
}

TEST_F(FileAttributesOnXattr, ReadsWithoutOrWithForeignAttribute)
{
    // A file never touched: nothing set.
    EXPECT_EQ(read(path), std::optional<int>(0));
    EXPECT_EQ(readOpen(path), std::optional<int>(0));
    ASSERT_EQ(::chmod(native(path).constData(), 0444), 0);
    EXPECT_EQ(read(path), std::optional<int>(ReadOnly));
    EXPECT_EQ(readOpen(path), std::optional<int>(ReadOnly));
    ASSERT_EQ(::chmod(native(path).constData(), 0644), 0);

    struct Case {
        QByteArray raw;
        int read;
    };
    const Case cases[] = {
        {"0x22", Hidden | Archive},
        {QByteArray("0x2\0\x03\x00junk", 10), Hidden}, // Samba's newer binary form starts with the text
        {"0X24", System | Archive},
        {"0x80", 0}, // "normal" and other bits are not ours
        {"junk", 0},
        {"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        ASSERT_EQ(::setxattr(native(path).constData(), "user.DOSATTRIB", c.raw.constData(),
                             size_t(c.raw.size()), 0),
                  0);
        EXPECT_EQ(read(path), std::optional<int>(c.read));
        EXPECT_EQ(readOpen(path), std::optional<int>(c.read));
    }
}

TEST_F(FileAttributesOnXattr, ReadsValuesOfAnyLength)
{
    // Samba's binary form can be long (hashes, timestamps): the text at its start still counts,
    // whether the value fits the reader's first buffer or not.
    for (const int total : {5, 255, 256, 257, 1000, 3000}) {
        SCOPED_TRACE(total);
        QByteArray raw("0x26");
        raw.append('\0');
        while (raw.size() < total)
            raw.append(char(raw.size() % 251));
        ASSERT_EQ(
            ::setxattr(native(path).constData(), "user.DOSATTRIB", raw.constData(), size_t(raw.size()), 0),
            0);
        EXPECT_EQ(read(path), std::optional<int>(Hidden | System | Archive));
        EXPECT_EQ(readOpen(path), std::optional<int>(Hidden | System | Archive));
    }
}

TEST_F(FileAttributesOnXattr, KeepsAForeignAttributeThatAlreadySaysTheSame)
{
    const QByteArray samba("0x22\0\x03\x00\x01\x02", 9);
    ASSERT_EQ(
        ::setxattr(native(path).constData(), "user.DOSATTRIB", samba.constData(), size_t(samba.size()), 0),
        0);
    ASSERT_TRUE(write(path, ReadOnly | Hidden | Archive));
    EXPECT_EQ(dosAttrib(path), samba);
    EXPECT_EQ(modeOf(path), mode_t(0444));
}

TEST(FileAttributes, MissingFileOrNoFile)
{
    // No value is different from 0: a missing file reads as nullopt, an untouched one as 0.
    // Writing must not create the file either.
    QTemporaryDir dir;
    const QString gone = dir.filePath(QStringLiteral("gone.mp3"));
    EXPECT_EQ(read(gone), std::nullopt);
    EXPECT_FALSE(write(gone, Hidden));
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_EQ(read(QString()), std::nullopt);
    EXPECT_FALSE(write(QString(), 0));
}

// ramfs keeps no extended attributes: the read-only change works, anything needing the other bits
// fails and leaves the file as it was.
TEST(FileAttributesWithoutXattr, FailsWithoutChangingTheFile)
{
    QTemporaryDir dir;
    const QString where = dir.filePath(QStringLiteral("ramfs"));
    ASSERT_TRUE(QDir().mkpath(where));
    ScratchMount mount({QStringLiteral("-t"), QStringLiteral("ramfs"), QStringLiteral("none")}, where);
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a ramfs here (" << mount.error().toStdString() << ")";
    if (supportsUserXattr(where))
        GTEST_SKIP() << "this kernel's ramfs accepts user extended attributes";
    UmaskScope mask(022);
    const QString path = where + QStringLiteral("/song.mp3");
    ASSERT_TRUE(makeFile(path));

    struct Case {
        mode_t start;
        int write;
        bool ok;
        mode_t after;
        int read;
    };
    const Case cases[] = {
        {0644, Hidden, false, 0644, 0},         {0644, ReadOnly | Archive, false, 0644, 0},
        {0444, Archive, false, 0444, ReadOnly}, // the write bit lent for the attribute is taken back
        {0644, ReadOnly, true, 0444, ReadOnly}, {0444, 0, true, 0644, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.start, 0, 8).arg(c.write).toStdString());
        ASSERT_EQ(::chmod(native(path).constData(), c.start), 0);
        EXPECT_EQ(write(path, c.write), c.ok);
        EXPECT_EQ(modeOf(path), c.after);
        EXPECT_EQ(read(path), std::optional<int>(c.read));
    }
}

TEST(FileAttributesWithoutXattr, ReadOnlyMediumRefusesChanges)
{
    QTemporaryDir dir;
    const QString where = dir.filePath(QStringLiteral("tmpfs"));
    ASSERT_TRUE(QDir().mkpath(where));
    ScratchMount mount({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                        QStringLiteral("size=1m"), QStringLiteral("none")},
                       where);
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here (" << mount.error().toStdString() << ")";
    const QString path = where + QStringLiteral("/song.mp3");
    // The file and its mode have to be in place before the remount, after which nothing can be
    // changed. Mounting needs root, whom permission bits would not stop; a read-only file system
    // refuses root too.
    ASSERT_TRUE(makeFile(path));
    ASSERT_EQ(::chmod(native(path).constData(), 0644), 0);
    ASSERT_TRUE(mount.remount(QStringLiteral("remount,ro")));

    EXPECT_FALSE(write(path, ReadOnly));
    EXPECT_FALSE(write(path, Hidden));
    EXPECT_EQ(modeOf(path), mode_t(0644));
    EXPECT_EQ(read(path), std::optional<int>(0));
    EXPECT_TRUE(write(path, 0)); // already so: nothing to change
}

// Whether the running kernel knows the vfat file system (built in, or as a module loaded already).
bool kernelHasVfat()
{
    QFile filesystems(QStringLiteral("/proc/filesystems"));
    if (!filesystems.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : filesystems.readAll().split('\n'))
        if (line.trimmed().endsWith("\tvfat") || line.trimmed() == "vfat")
            return true;
    return false;
}

// The real FAT attributes, on a vfat image made here and mounted through a loop device. The program
// reads and writes them through the kernel's FAT ioctls, so only a kernel vfat mount exercises
// them (a FUSE or mtools view of the image is not a vfat file system to the program).
TEST(FileAttributesOnFat, UsesTheFatAttributes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a vfat image needs root";
    if (!kernelHasVfat() && QProcess::execute(QStringLiteral("modprobe"), {QStringLiteral("vfat")}) != 0)
        GTEST_SKIP() << "the running kernel has no vfat file system (not in /proc/filesystems, and no module "
                        "could be loaded)";
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("fat.img"));
    const QString where = dir.filePath(QStringLiteral("fat"));
    ASSERT_TRUE(QDir().mkpath(where));
    {
        QFile img(image);
        ASSERT_TRUE(img.open(QIODevice::WriteOnly));
        ASSERT_TRUE(img.resize(4 * 1024 * 1024));
    }
    QProcess mkfs;
    mkfs.start(QStringLiteral("mkfs.vfat"), {image});
    // dosfstools is in scripts/setup.sh's test list: a missing mkfs.vfat is a set-up fault.
    ASSERT_TRUE(mkfs.waitForStarted(10000)) << "mkfs.vfat is not installed (run scripts/setup.sh)";
    ASSERT_TRUE(mkfs.waitForFinished(30000));
    ASSERT_EQ(mkfs.exitCode(), 0) << "mkfs.vfat failed: " << mkfs.readAllStandardError().toStdString();
    ScratchMount mount({QStringLiteral("-t"), QStringLiteral("vfat"), QStringLiteral("-o"),
                        QStringLiteral("loop,umask=022"), image},
                       where);
    if (!mount.mounted())
        GTEST_SKIP() << "cannot mount a vfat image here (" << mount.error().toStdString() << ")";

    const QString path = where + QStringLiteral("/SONG.MP3");
    ASSERT_TRUE(makeFile(path));
    EXPECT_EQ(read(path), std::optional<int>(Archive)); // FAT marks new files for archiving

    struct Step {
        int write;
        int read;
        bool writable;
    };
    const Step steps[] = {
        {ReadOnly | Archive, 33, false},
        {ReadOnly | Hidden | Archive, 35, false},
        {ReadOnly | Hidden, 3, false},
        {System, 4, true},
        {0xFF, Mask, false},
        {0, 0, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.write);
        ASSERT_TRUE(write(path, s.write));
        EXPECT_EQ(read(path), std::optional<int>(s.read));
        EXPECT_EQ(readOpen(path), std::optional<int>(s.read));
        EXPECT_EQ((modeOf(path) & S_IWUSR) != 0, s.writable);
    }
    EXPECT_EQ(content(path), QByteArray("ID3 data"));
}

} // namespace
