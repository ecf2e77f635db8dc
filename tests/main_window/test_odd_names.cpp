// A listed file whose name is not UTF-8: selected, it shows its details; "Mettre à jour" writes its
// tag, on the file that bears the name.
#include "MainWindowFixture.h"

#include "Id3v1.h"
#include "PathCodec.h"
#include "PosixFile.h"

#include <QTest>

#include <cstdio>
#include <fcntl.h>

class OddNames : public MainWindowFixture {};

TEST_F(OddNames, ANameThatIsNotUtf8ShowsItsDetailsAndTakesItsTag)
{
    const QString staging = makeFile("staging.mp3", Mp3Builder(8000).header(0, QByteArray::fromHex("FFFB9064")));
    const QByteArray latin1 = QFile::encodeName(music()) + "\xe9t\xe9.mp3";
    ASSERT_EQ(::rename(QFile::encodeName(staging).constData(), latin1.constData()), 0);
    const QString name = PathCodec::decode(QByteArray("\xe9t\xe9.mp3"));

    w->addFiles({name}, music());
    w->selectFile(0);
    EXPECT_EQ(ui->lblMpg->text(), QStringLiteral("MPEG 3.0 layer 1"));
    EXPECT_FALSE(ui->lblBitFrame->text().isEmpty());

    ui->txtTitre->setText(QStringLiteral("Été"));
    QTest::mouseClick(ui->cmdAppliq, Qt::LeftButton);
    EXPECT_TRUE(recorder.boxes.isEmpty());
    const PosixFile::Fd fd = PosixFile::open(latin1, O_RDONLY);
    ASSERT_TRUE(fd.isOpen());
    const std::optional<struct stat> st = PosixFile::status(fd.get());
    ASSERT_TRUE(st.has_value());
    QByteArray tail(128, '\0');
    ASSERT_EQ(PosixFile::readAt(fd.get(), tail.data(), 128, st->st_size - 128), 128);
    EXPECT_TRUE(tail.startsWith("TAG\xc9t\xe9")) << tail.left(10).toHex().constData(); // Windows-1252
}
