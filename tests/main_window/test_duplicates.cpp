// "Rechercher les doublons" in the file list's context menu, on the real window: the entries whose
// files hold the same audio (tags excluded) are selected and a message gives the number of groups.
#include "MainWindowFixture.h"
#include "SilentMp3.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QItemSelectionModel>
#include <QTest>

namespace
{

// Builds a 128-byte block: "TAG" (3), the title (30), two filled fields (30 each), the year (4),
// 30 zeros and one last byte. leftJustified pads a short title with zeros and, with its last
// argument true, cuts a long one, so the size holds for any title.
QByteArray id3v1(const QByteArray &title)
{
    QByteArray tag =
        "TAG" + title.leftJustified(30, '\0', true) + QByteArray(30, 'A') + QByteArray(30, 'B') + "2001";
    tag += QByteArray(30, '\0');
    tag += char(17);
    return tag;
}

// Ten header bytes, then body zero bytes. The size field holds seven bits in each byte, high part
// first: a body of 300 is written as 0, 0, 2, 44, since 2 * 128 + 44 = 300.
QByteArray id3v2(int body)
{
    // The length is given because the literal holds zero bytes; without it the array would end at
    // the first one.
    QByteArray h("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        h += char((body >> shift) & 0x7f);
    return h + QByteArray(body, '\0');
}

class Duplicates : public MainWindowFixture
{
protected:
    // Names are collected in the order of the calls, which becomes the row order once they are
    // listed. A failed ASSERT leaves this function before the name is added.
    void write(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(music());
        QFile f(music() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
        names << name;
    }
    // Sorted because the selection model promises no order for its indexes; expected lists must be
    // in sorted order too.
    QStringList selectedNames() const
    {
        QStringList out;
        for (const QModelIndex &i : ui->File1->selectionModel()->selectedIndexes())
            out << w->fileNameAt(i.row());
        out.sort();
        return out;
    }
    QStringList names;
};

} // namespace

TEST_F(Duplicates, SelectsTheFilesHoldingTheSameAudioAndCountsTheGroups)
{
    const QByteArray audio = SilentMp3::bytes(2.0);
    QByteArray otherAudio = audio; // the same length, one byte of sound apart
    // Overwriting a byte keeps the length, so comparing sizes alone would wrongly put e.mp3 with
    // a.mp3.
    otherAudio[SilentMp3::FrameBytes * 3 + 200] = '\x55';
    write(QStringLiteral("a.mp3"), audio + id3v1("Chanson"));
    write(QStringLiteral("b copie.mp3"), audio + id3v1("Chanson"));           // a copy under another name
    write(QStringLiteral("c.mp3"), audio + id3v1("Autre titre"));             // only its tag differs
    write(QStringLiteral("d.mp3"), id3v2(300) + audio + id3v1("Chanson"));    // and an ID3v2 tag before
    write(QStringLiteral("e.mp3"), otherAudio + id3v1("Chanson"));            // same size, other sound
    write(QStringLiteral("f.mp3"), SilentMp3::bytes(3.0) + id3v1("Chanson")); // longer
    write(QStringLiteral("g.mp3"), SilentMp3::bytes(3.0));                    // the same without a tag
    write(QStringLiteral("h.mp3"), QByteArray(5000, 'x'));                    // no audio at all
    // h.mp3 and i.mp3 are identical byte for byte, yet must form no group because neither holds
    // audio.
    write(QStringLiteral("i.mp3"), QByteArray(5000, 'x'));
    w->addFiles(names, music());
    w->show();

    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                            ui->File1->viewport()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(ui->File1->viewport(), &event);
    // The menu may become visible only after sendEvent has returned, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([this] { return ui->mnucMenu->isVisible(); }));
    ASSERT_TRUE(ui->mnucDoubles->isVisible());
    EXPECT_EQ(ui->mnucDoubles->text(), QStringLiteral("Rechercher les doublons"));
    ui->mnucMenu->close();
    ui->mnucDoubles->trigger();

    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(recorder.boxes[0].text,
              QString::fromUtf8("2 groupes de doublons trouvés (6 fichiers au même contenu "
                                "audio, tags exclus) : ils sont sélectionnés dans la liste."));
    EXPECT_EQ(recorder.boxes[0].title, QStringLiteral("Rechercher les doublons"));
    EXPECT_EQ(recorder.boxes[0].icon, Messages::Icon::Information);
    // The first group is a, b copie, c and d, the second f and g: 4 + 2 gives the 6 files of the
    // message.
    EXPECT_EQ(selectedNames(), (QStringList{"a.mp3", "b copie.mp3", "c.mp3", "d.mp3", "f.mp3", "g.mp3"}));
    EXPECT_EQ(w->fileCount(), 9);
    EXPECT_EQ(w->currentPath(), music() + QStringLiteral("a.mp3"));
}

TEST_F(Duplicates, NoneFoundSaysSoAndLeavesTheSelection)
{
    write(QStringLiteral("a.mp3"), SilentMp3::bytes(1.0));
    write(QStringLiteral("b.mp3"), SilentMp3::bytes(2.0));
    w->addFiles(names, music());
    // Row 1 is selected before the search, so a search that cleared or moved the selection would
    // show below.
    w->selectFile(1);
    ui->mnucDoubles->trigger();
    ASSERT_EQ(recorder.boxes.size(), 1);
    EXPECT_EQ(
        recorder.boxes[0].text,
        QString::fromUtf8(
            "Aucun doublon trouvé dans la liste : aucun fichier n'a le même contenu audio qu'un autre."));
    EXPECT_EQ(selectedNames(), QStringList{"b.mp3"});
}
