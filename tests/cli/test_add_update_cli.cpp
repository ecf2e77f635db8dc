// trakola-cli add --update: rows that follow their files (a retag, a file that grew) in place,
// unchanged files left unread (their reads counted by inotify), new files added, the file states
// kept beside ListeMP3 and gone with their rows.
#include "CliRun.h"
#include "FileReads.h"
#include "Mp3Builder.h"
#include "SqlProbe.h"
#include "Sqlite3Command.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace
{

class AddUpdate : public CliCatalogueTest
{
protected:
    void SetUp() override
    {
        CliCatalogueTest::SetUp();
        music = dir.filePath(QStringLiteral("m"));
        QDir().mkpath(music);
        for (const char *name : {"a", "b", "c"})
            writeFile(QLatin1String(name), QByteArray("Titre ") + name, 4096);
    }

    void writeFile(const QString &name, const QByteArray &title, qint64 size)
    {
        Id3v1Fields tag;
        tag.title = title;
        tag.artist = "Joe";
        ASSERT_TRUE(
            Mp3Builder(size).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).id3v1(tag).writeTo(path(name)));
    }
    QString path(const QString &name) const
    {
        return music + QLatin1Char('/') + name + QStringLiteral(".mp3");
    }

    CliRun add(const QStringList &more)
    {
        return runCli(QStringList{QStringLiteral("add"), QStringLiteral("--catalogue"), catalogue} + more +
                      QStringList{music});
    }

    // "Compteur|Titre|Taille|Nom_Archive" per row, in Compteur order.
    QStringList rows() const
    {
        return SqlProbe(catalogue).column(
            QStringLiteral("SELECT Compteur || '|' || Titre || '|' || Taille || '|' || Nom_Archive FROM "
                           "ListeMP3 ORDER BY Compteur"));
    }

    QString music;
};

} // namespace

TEST_F(AddUpdate, RowsFollowTheirFilesInPlaceAndUnchangedFilesAreNotRead)
{
    ASSERT_EQ(add({QStringLiteral("--archive"), QStringLiteral("CD1")}).exitCode, 0);
    // A catalogue without file states works as before; its first update makes their table (and
    // reads every file once, having nothing to compare with).
    EXPECT_EQ(
        sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ListeMP3Etat'")),
        "0");
    CliRun r = add({QStringLiteral("--update")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out),
              QString::fromUtf8("0 MP3 ajouté au catalogue ; 3 mis à jour ; 0 inchangé, "
                                "laissé de côté ; 3 MP3 dans la base de données\n"));
    const QStringList before = rows();
    EXPECT_EQ(before, (QStringList{"1|Titre a|0 Mo|CD1", "2|Titre b|0 Mo|CD1", "3|Titre c|0 Mo|CD1"}));

    // Nothing changed: no file of the folder is even opened.
    const QMap<QString, int> reads = readsDuring(music, [&] { r = add({QStringLiteral("--update")}); });
    EXPECT_TRUE(reads.isEmpty()) << qPrintable(QStringList(reads.keys()).join(QLatin1Char(',')));
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out),
              QString::fromUtf8("0 MP3 ajouté au catalogue ; 0 mis à jour ; 3 inchangés, "
                                "laissés de côté ; 3 MP3 dans la base de données\n"));
    EXPECT_EQ(rows(), before);

    // A retag (same size), a file that grew, a new file; the archive named now is for new rows only.
    writeFile(QStringLiteral("a"), "Nouveau titre", 4096);
    writeFile(QStringLiteral("b"), "Titre b", 3 * 1048576);
    writeFile(QStringLiteral("d"), "Titre d", 4096);
    const QMap<QString, int> changed = readsDuring(music, [&] {
        r = add({QStringLiteral("--update"), QStringLiteral("--archive"), QStringLiteral("CD2")});
    });
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out),
              QString::fromUtf8("1 MP3 ajouté au catalogue ; 2 mis à jour ; 1 inchangé, "
                                "laissé de côté ; 4 MP3 dans la base de données\n"));
    EXPECT_EQ(rows(), (QStringList{"1|Nouveau titre|0 Mo|CD1", "2|Titre b|3 Mo|CD1", "3|Titre c|0 Mo|CD1",
                                   "4|Titre d|0 Mo|CD2"}));
    EXPECT_FALSE(changed.contains(QStringLiteral("c.mp3")));
    EXPECT_TRUE(changed.contains(QStringLiteral("a.mp3")) && changed.contains(QStringLiteral("d.mp3")));

    // ListeMP3 keeps its 20 fields; the states sit in their own table, one per row.
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('ListeMP3')")), "20");
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT group_concat(Compteur) FROM ListeMP3Etat")), "1,2,3,4");

    // A plain add into a catalogue with states stores the state of each row it adds.
    writeFile(QStringLiteral("e"), "Titre e", 4096);
    ASSERT_EQ(add({}).exitCode, 0);
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3Etat")), "9");

    // A row removed takes its state with it.
    QFile::remove(path(QStringLiteral("c")));
    r = runCli({QStringLiteral("prune"), QStringLiteral("--catalogue"), catalogue});
    EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3Etat WHERE Compteur NOT IN "
                                            "(SELECT Compteur FROM ListeMP3)")),
              "0");
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3Etat")), "7");
}

TEST_F(AddUpdate, AFileThatCannotBeReadKeepsItsRowAndABadCombinationIsRefused)
{
    ASSERT_EQ(add({}).exitCode, 0);
    ASSERT_EQ(add({QStringLiteral("--update")}).exitCode, 0);
    const QStringList before = rows();
    // Retagged, then made unreadable: the update does not blank its row. Run as an ordinary user,
    // whom the permissions stop (the superuser reads anything).
    writeFile(QStringLiteral("a"), "Autre titre", 4096);
    for (const QString &p : {dir.path(), music})
        ::chmod(QFile::encodeName(p).constData(), 0777);
    ::chmod(QFile::encodeName(catalogue).constData(), 0666);
    ::chmod(QFile::encodeName(path(QStringLiteral("a"))).constData(), 0);
    CliRun r = runCliAsOrdinaryUser(
        {QStringLiteral("add"), QStringLiteral("--catalogue"), catalogue, QStringLiteral("--update"), music});
    if (r.exitCode == -1)
        GTEST_SKIP() << "no ordinary user to meet an unreadable file";
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith("Fichier illisible, sa ligne reste telle quelle : ")) << r.err.constData();
    EXPECT_EQ(rows(), before);

    for (const char *option : {"--name-only", "--skip-existing", "--verbose"}) {
        r = add({QStringLiteral("--update"), QLatin1String(option)});
        EXPECT_EQ(r.exitCode, 2) << option;
        EXPECT_TRUE(r.err.startsWith("--update suit chaque fichier par son chemin complet"))
            << r.err.constData();
    }
    EXPECT_EQ(rows(), before);
}

TEST_F(AddUpdate, KillDuringAnUpdateLeavesTheCatalogueAsBeforeOrAsAfter)
{
    // Many retagged files: the update rewrites every row and makes the table of states, in one
    // transaction. Killed at several moments, the file is always the one before or the one after.
    constexpr int Files = 1500;
    for (int i = 0; i < Files; ++i)
        writeFile(QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0')), "Ancien", 4096);
    ASSERT_EQ(add({}).exitCode, 0);
    const QString before = dir.filePath(QStringLiteral("avant.mdb"));
    ASSERT_TRUE(QFile::copy(catalogue, before));
    for (int i = 0; i < Files; ++i)
        writeFile(QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0')), "Nouveau", 4096);

    int sawBefore = 0, sawAfter = 0;
    for (int delayMs : {0, 5, 10, 20, 40, 60, 90, 130, 200, 400}) {
        QFile::remove(catalogue);
        ASSERT_TRUE(QFile::copy(before, catalogue));
        QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
        QProcess p;
        p.setProcessEnvironment(localeEnvironment());
        p.start(QStringLiteral(TRAKOLA_CLI_PATH), {QStringLiteral("add"), QStringLiteral("--catalogue"),
                                                   catalogue, QStringLiteral("--update"), music});
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(delayMs);
        ::kill(pid_t(p.processId()), SIGKILL);
        ASSERT_TRUE(p.waitForFinished(60000));

        // The program reads the file again (an interrupted commit is rolled back first).
        const CliRun list = runCli({QStringLiteral("list"), QStringLiteral("--catalogue"), catalogue});
        ASSERT_EQ(list.exitCode, 0) << list.err.constData();
        EXPECT_EQ(sql(catalogue, QStringLiteral("PRAGMA integrity_check")), "ok");
        const QByteArray renewed =
            sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3 WHERE Titre = 'Nouveau'"));
        const QByteArray states =
            sql(catalogue,
                QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = 'ListeMP3Etat'")) == "1"
                ? sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3Etat"))
                : QByteArray("-");
        EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3")),
                  QByteArray::number(Files + 3));
        if (renewed == "0") {
            EXPECT_EQ(states, "-") << delayMs;
            ++sawBefore;
        } else {
            EXPECT_EQ(renewed, QByteArray::number(Files)) << delayMs;
            EXPECT_EQ(states, QByteArray::number(Files + 3)) << delayMs;
            ++sawAfter;
        }
    }
    EXPECT_EQ(sawBefore + sawAfter, 10);
    RecordProperty("killed_before_commit", sawBefore);
    RecordProperty("killed_after_commit", sawAfter);
}
