/*
 * Checks how mount table text becomes a list of mounts, which file system types count as virtual,
 * and how a path is matched to its volume, with fixed inputs except for the volume list of the
 * running machine.
 */
#include "Volumes.h"

#include <gtest/gtest.h>

#include <QDir>

#include <sys/sysmacros.h>

TEST(Volumes, ReadsTheMountTable)
{
    // The optional field before the lone dash is present in some lines only, so the type's
    // position varies. "\040" is an octal escape for a space.
    const QByteArray table = "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
                             "27 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                             "40 27 8:17 / /media/Mes\\040disques rw master:2 - vfat /dev/sdb1 rw\n"
                             "41 27 0:6 / /dev rw - devtmpfs devtmpfs rw\n"
                             "broken line\n";
    const QList<Volumes::Mount> m = Volumes::parseMountInfo(table);
    // The broken line is dropped without losing the four others.
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(m[0].point, QStringLiteral("/proc"));
    EXPECT_EQ(m[0].type, QByteArray("proc"));
    EXPECT_EQ(m[0].device, makedev(0, 20));
    EXPECT_EQ(m[2].point, QStringLiteral("/media/Mes disques"));
    EXPECT_EQ(m[2].type, QByteArray("vfat"));
    EXPECT_EQ(m[2].device, makedev(8, 17));
    EXPECT_TRUE(Volumes::isVirtualFileSystem(m[0].type));
    EXPECT_TRUE(Volumes::isVirtualFileSystem(m[3].type));
    EXPECT_FALSE(Volumes::isVirtualFileSystem(m[1].type));
    EXPECT_FALSE(Volumes::isVirtualFileSystem(m[2].type));
}

TEST(Volumes, HomeFirstAndTheVolumeOfAPath)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const QStringList real = Volumes::list();
    ASSERT_FALSE(real.isEmpty());
    EXPECT_EQ(real.first(), home);
    EXPECT_EQ(real.count(home), 1);

    const QStringList list = {"/home/u", "/", "/media/usb", "/media/usb2"};
    struct Case {
        const char *path, *volume;
    };
    // The longest volume wins, but only at a folder boundary: "/media/usb22" starts with the text
    // "/media/usb2" and still belongs to "/". Empty and relative paths have no volume.
    const Case cases[] = {{"/home/u", "/home/u"},
                          {"/home/u/Musique", "/home/u"},
                          {"/home/ux", "/"},
                          {"/media/usb/a", "/media/usb"},
                          {"/media/usb2", "/media/usb2"},
                          {"/media/usb22", "/"},
                          {"", ""},
                          {"relatif/x", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(Volumes::volumeOf(c.path, list), QString::fromUtf8(c.volume)) << c.path;
}
