// Moving files to the trash: the record of where each came from is the URL-escaped path, which
// the desktop turns back into the same bytes, whatever the name holds.
#include "FileBytes.h"
#include "PathCodec.h"
#include "PosixFile.h"
#include "TestTrash.h"
#include "Trash.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The value of the "Path=" line of a .trashinfo record.
QByteArray recordedPath(const QByteArray &record)
{
    for (const QByteArray &line : record.split('\n'))
        if (line.startsWith("Path="))
            return line.mid(5);
    return QByteArray();
}

// Makes a file by its bytes (QFile would take a name that is not UTF-8 for text).
bool createFile(const QByteArray &path, const QByteArray &content)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && written;
}

// The names in a folder, as the file system's bytes (QDir skips those that are not UTF-8).
QList<QByteArray> namesIn(const QString &folder)
{
    QList<QByteArray> names;
    if (DIR *d = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(d);
    }
    return names;
}

// A file's content, opened by its bytes.
QByteArray bytesOf(const QByteArray &path)
{
    const PosixFile::Fd fd = PosixFile::open(path, O_RDONLY);
    QByteArray bytes(4096, '\0');
    const qint64 n = fd.isOpen() ? PosixFile::readAt(fd.get(), bytes.data(), bytes.size(), 0) : -1;
    bytes.truncate(n < 0 ? 0 : qsizetype(n));
    return bytes;
}

bool existsAsItsBytes(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

} // namespace

TEST(Trash, TheRecordHoldsTheEscapedPathOfEveryName)
{
    const TestTrash &trash = TestTrash::instance();
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path()) + "/dossier #1 100%";
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(folder)));
    const QByteArray names[] = {
        "piste%41.mp3",        // restored as "pisteA.mp3" from a raw record
        "..%2F..%2Fpwned.mp3", // restored outside its folder from a raw record
        "a#b.mp3",
        "avec des espaces.mp3",
        "\xe9t\xe9.mp3", // Latin-1, not UTF-8
        "ligne\nsuivante.mp3",
        "d\xc3\xa9j\xc3\xa0 vu.mp3", // UTF-8
    };
    for (const QByteArray &name : names) {
        trash.empty();
        const QByteArray path = folder + '/' + name;
        ASSERT_TRUE(createFile(path, "mp3")) << name.constData();

        ASSERT_TRUE(Trash::moveToTrash(PathCodec::decode(path))) << name.constData();

        EXPECT_FALSE(existsAsItsBytes(path)) << name.constData();
        const QList<QByteArray> records = namesIn(trash.infoFolder());
        ASSERT_EQ(records.size(), 1) << name.constData();
        EXPECT_TRUE(records.first().endsWith(".trashinfo")) << records.first().constData();
        const QByteArray value =
            recordedPath(bytesOf(QFile::encodeName(trash.infoFolder()) + '/' + records.first()));
        // Only letters, digits, "-._~/" and %XX escapes stand in the record.
        for (qsizetype i = 0; i < value.size(); ++i) {
            const char c = value.at(i);
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               QByteArray("-._~/").contains(c);
            const bool escape = c == '%' && i + 2 < value.size() && std::isxdigit(uchar(value.at(i + 1))) &&
                                std::isxdigit(uchar(value.at(i + 2)));
            EXPECT_TRUE(plain || escape) << name.constData() << ": " << value.constData();
        }
        EXPECT_EQ(QByteArray::fromPercentEncoding(value), path) << name.constData();
        // The file itself is in the trash, whole.
        const QList<QByteArray> files = namesIn(trash.filesFolder());
        ASSERT_EQ(files.size(), 1) << name.constData();
        EXPECT_EQ(files.first(), name);
        EXPECT_EQ(bytesOf(QFile::encodeName(trash.filesFolder()) + '/' + files.first()), "mp3")
            << name.constData();
    }
}

TEST(Trash, NoTrashThatCanBeMadeRefusesTheMoveAndKeepsTheFile)
{
    const TestTrash &trash = TestTrash::instance();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reste.mp3"));
    ASSERT_TRUE(writeBytes(path, "mp3"));
    ASSERT_TRUE(trash.block());
    EXPECT_FALSE(Trash::moveToTrash(path));
    trash.empty();
    EXPECT_EQ(readBytes(path), "mp3");
    EXPECT_FALSE(Trash::moveToTrash(dir.filePath(QStringLiteral("absent.mp3"))));
}
