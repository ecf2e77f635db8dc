// A file whose name is not UTF-8 is listed under a name that still reaches it.
#include "FolderLister.h"
#include "PathCodec.h"
#include "PosixFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

TEST(OddNames, ANameThatIsNotUtf8IsListedAndReachable)
{
    QTemporaryDir dir;
    // Byte 0xE9 starts a multi-byte sequence in UTF-8, but a plain "t" follows it, so this name
    // cannot be valid UTF-8.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/\xe9t\xe9.mp3";
    {
        const PosixFile::Fd fd = PosixFile::open(latin1, O_WRONLY | O_CREAT);
        ASSERT_TRUE(fd.isOpen());
        ASSERT_EQ(::write(fd.get(), "abc", 3), 3);
    }
    FolderLister lister;
    const FolderLister::Content content = lister.list(dir.path(), true, true);
    ASSERT_EQ(content.files.size(), 1);
    const QString path = FolderLister::join(dir.path(), content.files.first());
    // The system finds a file by its exact bytes, so decoding then encoding must lose nothing.
    EXPECT_EQ(PathCodec::encode(path), latin1);
    const std::optional<struct stat> st = PosixFile::status(PathCodec::encode(path));
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(st->st_size, 3);
    // Each undecodable byte shows as U+FFFD, so this text no longer tells which bytes the name
    // holds.
    EXPECT_EQ(PathCodec::displayed(content.files.first()), QStringLiteral("\ufffdt\ufffd.mp3"));
}
