// FileSample: what it tells of each kind of path, and the descriptor it keeps when asked.
#include "FileSample.h"
#include "Mp3Builder.h"
#include "OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// An MPEG-1 Layer III frame header (128 kbit/s, 44100 Hz), placed at offset 0 by the tests below
// so that their files start as an mp3 does.
const QByteArray kFrame("\xFF\xFB\x90\x64", 4);

class Sample : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

// Each row is read three ways: in full without keeping the descriptor, in full keeping it, then
// for the length alone. The status and size must agree across all three.
TEST_F(Sample, EachKindOfPath)
{
    // 9000 is the length of the whole file, tag included, as the size in the table's first row
    // shows.
    ASSERT_TRUE(Mp3Builder(9000).header(0, kFrame).id3v1({"Été", "", "", "", "", 1}).writeTo(path("a.mp3")));
    ASSERT_TRUE(Mp3Builder(0).writeTo(path("empty.mp3")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("d.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo.mp3")).constData(), 0644), 0);
    struct Case {
        QString path;
        FileSample::Status status;
        qint64 size;
        bool opened;
        QString problem;
    };
    // A size of -1 stands for no length, which differs from the empty file's true length of 0. The
    // empty file is Ok and yet not opened, even when its head and tail are asked for.
    const Case cases[] = {
        {path("a.mp3"), FileSample::Status::Ok, 9000, true, ""},
        {path("empty.mp3"), FileSample::Status::Ok, 0, false, ""},
        {path("d.mp3"), FileSample::Status::NotRegular, -1, false, "ce n'est pas un fichier ordinaire"},
        // A FIFO without a writer: the open does not wait and nothing is read.
        {path("fifo.mp3"), FileSample::Status::NotRegular, -1, false, "ce n'est pas un fichier ordinaire"},
        {QStringLiteral("/dev/null"), FileSample::Status::NotRegular, -1, false,
         "ce n'est pas un fichier ordinaire"},
        {path("missing.mp3"), FileSample::Status::Missing, -1, false, "fichier introuvable"},
        {QString(), FileSample::Status::Missing, -1, false, "fichier introuvable"},
    };
    for (const Case &c : cases) {
        for (const bool keepOpen : {false, true}) {
            SCOPED_TRACE(c.path.toStdString() + (keepOpen ? " (kept open)" : ""));
            const FileSample s = FileSample::read(c.path, true, true, true, keepOpen);
            EXPECT_EQ(s.status(), c.status);
            EXPECT_EQ(s.size(), c.size);
            EXPECT_EQ(s.opened(), c.opened);
            EXPECT_EQ(s.problem(), c.problem);
            // Asking to keep the file open is not enough: the empty file, the FIFO and the missing
            // path are never opened, so their descriptor stays negative even with keepOpen.
            EXPECT_EQ(s.descriptor() >= 0, keepOpen && c.opened);
            if (c.status == FileSample::Status::Ok || c.status == FileSample::Status::NotRegular) {
                EXPECT_NE(s.mode(), mode_t(0));
            }
            // Only the length asked: the same status, nothing opened.
            const FileSample lengthOnly = FileSample::read(c.path, false, false);
            EXPECT_EQ(lengthOnly.status(), c.status);
            EXPECT_EQ(lengthOnly.size(), c.size);
            EXPECT_FALSE(lengthOnly.opened());
        }
    }
}

// The 5000-byte file is longer than the head, so head and tail come from separate places: bytes 0
// to 4095, and the last 128 from offset 4872, where the tag starts.
TEST_F(Sample, KeptDescriptorIsTheFileRead)
{
    ASSERT_TRUE(
        Mp3Builder(5000).header(0, kFrame).id3v1({"Titre", "", "", "", "", 1}).writeTo(path("a.mp3")));
    const FileSample s = FileSample::read(path("a.mp3"), true, true, false, true);
    ASSERT_GE(s.descriptor(), 0);
    EXPECT_TRUE(S_ISREG(s.mode()));
    EXPECT_EQ(s.headSize(), 4096);
    EXPECT_TRUE(s.hasTail());
    EXPECT_EQ(QByteArray(s.tail(), 3), "TAG");
    struct stat st {
    };
    // fstat() succeeds only on a descriptor that is still open, and the length ties it to the file
    // just read.
    ASSERT_EQ(::fstat(s.descriptor(), &st), 0);
    EXPECT_EQ(qint64(st.st_size), 5000);
    // Close-on-exec keeps the descriptor from leaking into a program started while the sample
    // holds it.
    EXPECT_NE(::fcntl(s.descriptor(), F_GETFD) & FD_CLOEXEC, 0);
}

TEST_F(Sample, FileWithoutReadPermissionKeepsItsLength)
{
    ASSERT_TRUE(Mp3Builder(4000).header(0, kFrame).writeTo(path("n.mp3")));
    // Mode 0200 leaves the owner write permission only, so opening for reading is refused while
    // stat() can still give the length.
    ASSERT_EQ(::chmod(QFile::encodeName(path("n.mp3")).constData(), 0200), 0);
    // QTemporaryDir creates its folder for the owner alone; another user needs search permission
    // on it to reach the file at all, or the status would not be about the file's own permissions.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString p = path("n.mp3");
    // The outcome travels as a number: 1 for a wrong status, length or open state, 2 for a wrong
    // message, 0 when all match. Negative values are left to runWithoutPrivileges(), for a switch
    // of user that failed.
    auto check = [p]() -> int {
        const FileSample s = FileSample::read(p, true, true, true, true);
        if (s.status() != FileSample::Status::Unreadable || s.size() != 4000 || s.opened() ||
            s.descriptor() >= 0)
            return 1;
        return s.problem() == QStringLiteral("lecture refusée (droits insuffisants)") ? 0 : 2;
    };
    // The superuser reads anything: the check runs as an ordinary user then.
    const int result = runWithoutPrivileges(check);
    if (result < 0)
        GTEST_SKIP() << "cannot switch to an ordinary user";
    EXPECT_EQ(result, 0);
}

// The bytes read are the file's own whatever its length (a short file is read whole at once, its
// tail taken from that read) and whether the head is first asked of memory alone.
TEST(SampleBytes, HeadAndTailOfEveryLengthWithOrWithoutAskingMemory)
{
    QTemporaryDir dir;
    // The lengths sit around three limits: 128 (the first with a tail), 4096 (a full head) and
    // 4224, their sum. At 4223 the tail starts at 4095, sharing one byte with the head; at 4224
    // they touch; at 4225 one byte lies between them.
    for (const int length : {1, 127, 128, 129, 4000, 4095, 4096, 4097, 4223, 4224, 4225, 10000}) {
        QByteArray bytes(length, '\0');
        // i * 7 alone would repeat every 256 bytes; adding i / 251 breaks that, so a read at a
        // wrong offset shows. Byte 0 is 0, but byte 256 is 1792 + 1, which is 1 once masked.
        for (int i = 0; i < length; ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xFF);
        const QString name = dir.filePath(QStringLiteral("f%1").arg(length));
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), length);
        f.close();
        for (const bool ask : {false, true}) {
            SCOPED_TRACE(std::to_string(length) + (ask ? " asked" : ""));
            const FileSample s = FileSample::read(QFile::encodeName(name), true, true, false, false, ask);
            ASSERT_EQ(s.status(), FileSample::Status::Ok);
            EXPECT_EQ(s.size(), length);
            const int head = std::min(length, FileSample::HeadSize);
            ASSERT_EQ(s.headSize(), head);
            EXPECT_EQ(QByteArray(s.head(), head), bytes.left(head));
            ASSERT_EQ(s.hasTail(), length >= FileSample::TailSize);
            if (s.hasTail()) {
                EXPECT_EQ(QByteArray(s.tail(), FileSample::TailSize), bytes.right(FileSample::TailSize));
            }
            // The answer is absent, not false, when the question was not asked.
            EXPECT_EQ(s.headInMemory().has_value(), ask);
        }
    }
    // Nothing read, nothing told.
    const FileSample missing = FileSample::read(QFile::encodeName(dir.filePath(QStringLiteral("absent"))),
                                                true, true, false, false, true);
    EXPECT_FALSE(missing.headInMemory().has_value());
}

// A head out of memory is told as such, and read all the same; read, it is in memory. The system
// sometimes keeps a page or reads it back before the question, so a few tries.
TEST(SampleBytes, AHeadOutOfMemoryIsToldAndReadAllTheSame)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a.mp3"));
    const QByteArray bytes = Mp3Builder(20000).header(0, kFrame).bytes();
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
    f.close();
    bool seenCold = false;
    // Stops at the first cold read. The bytes are checked on each try, so a head found in memory
    // must be right as well.
    for (int attempt = 0; attempt < 10 && !seenCold; ++attempt) {
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // The sync must come first: POSIX_FADV_DONTNEED does not drop pages still waiting to be
        // written. Offset 0 with length 0 covers the whole file.
        const bool evicted = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
        ::close(fd);
        if (!evicted)
            GTEST_SKIP() << "this file system does not let the test put a file out of memory";
        const FileSample s = FileSample::read(QFile::encodeName(name), true, true, false, false, true);
        ASSERT_TRUE(s.headInMemory().has_value());
        seenCold = !*s.headInMemory();
        ASSERT_EQ(s.headSize(), FileSample::HeadSize);
        EXPECT_EQ(QByteArray(s.head(), FileSample::HeadSize), bytes.left(FileSample::HeadSize));
        ASSERT_TRUE(s.hasTail());
        EXPECT_EQ(QByteArray(s.tail(), FileSample::TailSize), bytes.right(FileSample::TailSize));
    }
    if (!seenCold)
        GTEST_SKIP() << "this file system keeps the files in memory (tmpfs)";
    // The last read of the loop has just brought the head into memory, so the same question must
    // now be answered with true.
    const FileSample again = FileSample::read(QFile::encodeName(name), true, true, false, false, true);
    EXPECT_EQ(again.headInMemory(), std::optional<bool>(true));
}

} // namespace
