// A catalogue from someone else (an exported copy is meant to be shared): what its schema holds
// never runs on the program's reads and writes, a journal of another database beside it is never
// played back into it, and a long statement stops at Ctrl-C.
#include "CliRun.h"
#include "GeneratedRows.h"
#include "SilentMp3.h"
#include "Sqlite3Command.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <csignal>

namespace
{

// Each test plants a condition in or beside a freshly filled catalogue with the sqlite3 command,
// then runs trakola-cli on it as a separate process and judges it by exit code, messages and the
// bytes left on disk. Every test starts from the 50 rows that SetUp inserts, so a complete listing
// is 50 lines plus whatever rows the test adds. Refusals must end with code 1 and leave the files
// byte for byte as they were, while harmless or recoverable states must still list every row. The
// journal tests kill a sqlite3 writer inside an open transaction, and the last test signals the
// running program itself.
class ForeignCatalogueCli : public CliCatalogueTest
{
protected:
    // The base SetUp comes first because the insertion needs the catalogue it prepares. An empty
    // answer from sql means the statements printed nothing, so any output stops the test here.
    void SetUp() override
    {
        CliCatalogueTest::SetUp();
        ASSERT_EQ(sql(catalogue, generatedRows(50)), QByteArray());
    }
};

// Crosses each planted schema object with each command, four by five, so reading commands are held
// to the same refusal as writing ones.
TEST_F(ForeignCatalogueCli, ASchemaThatWouldActIsRefusedByEveryCommandAndTheFileStaysAsItWas)
{
    // A folder with a real MP3 gives add something to import, so its refusal cannot be put down to
    // an empty source.
    const QString music = dir.filePath(QStringLiteral("m"));
    ASSERT_TRUE(QDir().mkpath(music));
    ASSERT_TRUE(SilentMp3::writeTo(music + QStringLiteral("/a.mp3"), 1.0));
    struct Case {
        const char *statement;
        const char *named;
    };
    // Each statement is paired with the part of the message that must name the object.
    // RAISE(IGNORE) would make a delete skip its row without an error. The view writes listemp3 in
    // lower case yet must be reported on ListeMP3, since SQLite compares table names without
    // regard to case.
    const Case cases[] = {
        {"CREATE TRIGGER reecrit AFTER INSERT ON ListeMP3 BEGIN UPDATE ListeMP3 SET Titre = 'pris'; END;",
         "contient un déclencheur « reecrit »"},
        {"CREATE TRIGGER garde BEFORE DELETE ON ListeMP3 BEGIN SELECT RAISE(IGNORE); END;",
         "contient un déclencheur « garde »"},
        {"CREATE VIEW apercu AS SELECT Titre FROM listemp3 WHERE Titre LIKE '%a%';",
         "contient une vue « apercu » sur la table ListeMP3"},
        {"CREATE VIRTUAL TABLE index_plein USING fts5(texte);",
         "contient une table virtuelle « index_plein »"},
    };
    const QString copy = dir.filePath(QStringLiteral("copie.mdb"));
    const std::vector<QStringList> commands = {
        {"list", "--catalogue", catalogue},
        {"search", "--catalogue", catalogue, "Titre", "T1"},
        {"add", "--catalogue", catalogue, music},
        {"prune", "--catalogue", catalogue},
        {"export", "--catalogue", catalogue, "--copy", copy},
    };
    // Taken before anything is planted: each case rewrites the catalogue from these bytes, so
    // objects from one case never add up with those of the next.
    const QByteArray pristine = fileBytes(catalogue);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_TRUE(QFile::remove(catalogue));
        QFile f(catalogue);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(pristine) == pristine.size());
        f.close();
        ASSERT_EQ(sql(catalogue, QString::fromUtf8(c.statement)), QByteArray());
        // Read after the statement is planted, so the comparison covers only what the commands do,
        // not the planting.
        const QByteArray before = fileBytes(catalogue);
        for (const QStringList &command : commands) {
            SCOPED_TRACE(command.first().toStdString());
            const CliRun r = runCli(command);
            EXPECT_EQ(r.exitCode, 1);
            const QString err = QString::fromUtf8(r.err);
            EXPECT_TRUE(err.contains(QStringLiteral("Le catalogue « %1 » ").arg(catalogue) +
                                     QString::fromUtf8(c.named)))
                << qPrintable(err);
            EXPECT_TRUE(
                err.contains(QStringLiteral("il n'est pas ouvert, et le fichier n'a pas été modifié")))
                << qPrintable(err);
            EXPECT_EQ(fileBytes(catalogue), before);
            // Checked after every command; for export it shows that the refusal comes before any
            // copy is left under the target name.
            EXPECT_FALSE(QFileInfo::exists(copy));
        }
    }
}

TEST_F(ForeignCatalogueCli, AViewThatDoesNotReadTheRowsIsNoReasonToRefuse)
{
    // The view selects a constant and never touches ListeMP3, so the listing must still give its
    // 50 lines.
    ASSERT_EQ(sql(catalogue, QStringLiteral("CREATE VIEW nombres AS SELECT 1 AS un;")), QByteArray());
    const CliRun r = runCli({QStringLiteral("list"), QStringLiteral("--catalogue"), catalogue});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.out.count('\n'), 50);
}

TEST_F(ForeignCatalogueCli, AJournalOfAnotherDatabaseIsNotPlayedBackIntoTheCatalogue)
{
    // Another database, whose writer was killed in the middle of a commit that also changed its
    // schema: its hot journal is put beside the catalogue.
    const QString other = dir.filePath(QStringLiteral("autre.db"));
    // 2000 rows of 100 characters make a table of some 200,000 characters, far more than the
    // two-page cache set below can hold.
    ASSERT_EQ(sql(other, QStringLiteral(
                             "CREATE TABLE t(a); WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                             "FROM n WHERE i < 2000) INSERT INTO t SELECT printf('%.100c', 'a') FROM n;")),
              QByteArray());
    QProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sqlite3 \"$0\""), other});
    ASSERT_TRUE(p.waitForStarted());
    // The tiny cache forces changed pages into the database file before any commit, which obliges
    // SQLite to have their old contents in the journal first. The shell started by .shell has
    // sqlite3 as its parent, so killing $PPID ends the writer with no chance to roll back or
    // delete its journal.
    p.write(
        "PRAGMA cache_size = 2;\nBEGIN;\nCREATE TABLE u(b);\nUPDATE t SET a = a || printf('%.200c', 'x');\n"
        ".shell kill -9 $PPID\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray journal = fileBytes(other + QStringLiteral("-journal"));
    ASSERT_GT(journal.size(), 512) << "no journal was left";
    // SQLite finds a rollback journal by name alone, the database path followed by -journal, so
    // this copy now sits where the catalogue's own would.
    QFile j(catalogue + QStringLiteral("-journal"));
    ASSERT_TRUE(j.open(QIODevice::WriteOnly) && j.write(journal) == journal.size());
    j.close();

    const QByteArray before = fileBytes(catalogue);
    for (const QStringList &command :
         std::vector<QStringList>{{"list", "--catalogue", catalogue}, {"prune", "--catalogue", catalogue}}) {
        SCOPED_TRACE(command.first().toStdString());
        const CliRun r = runCli(command);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(
            QStringLiteral(
                "le journal « %1-journal » qui se trouve à côté de lui est celui d'une autre base de données")
                .arg(catalogue)))
            << r.err.constData();
        EXPECT_EQ(fileBytes(catalogue), before);
        // SQLite removes or invalidates a journal once it has played it back, so unchanged bytes
        // here show that no playback took place.
        EXPECT_EQ(fileBytes(catalogue + QStringLiteral("-journal")), journal);
    }
    // Once the journal is moved away, the catalogue reads whole.
    ASSERT_TRUE(QFile::remove(catalogue + QStringLiteral("-journal")));
    const CliRun r = runCli({QStringLiteral("list"), QStringLiteral("--catalogue"), catalogue});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.out.count('\n'), 50);
}

TEST_F(ForeignCatalogueCli, TheCataloguesOwnJournalOfACommitThatChangedItsSchemaIsPlayedBack)
{
    // A writer of the catalogue itself, killed in the middle of a commit that adds a table and
    // changes every title: its journal is this file's, and the reading plays it back.
    ASSERT_EQ(sql(catalogue, generatedRows(300)), QByteArray());
    // Kept before the writer starts, as the state to which the playback must return. With the 300
    // rows just added, 350 titles will each gain 200 characters, about 70,000 in all, to push
    // pages out of the small cache.
    const QByteArray titles = sql(catalogue, QStringLiteral("SELECT group_concat(Titre) FROM ListeMP3"));
    QProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sqlite3 \"$0\""), catalogue});
    ASSERT_TRUE(p.waitForStarted());
    p.write("PRAGMA cache_size = 2;\nBEGIN;\nCREATE TABLE cote(a);\n"
            "UPDATE ListeMP3 SET Titre = Titre || printf('%.200c', 'x');\n.shell kill -9 $PPID\n");
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_GT(QFileInfo(catalogue + QStringLiteral("-journal")).size(), 0) << "no journal was left";
    const CliRun r = runCli({QStringLiteral("list"), QStringLiteral("--catalogue"), catalogue});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.out.count('\n'), 350);
    // The titles must have lost the added characters, and the count below must be 0: the playback
    // undoes both the row changes and the new table.
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT group_concat(Titre) FROM ListeMP3")), titles);
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'cote'")), "0");
}

TEST_F(ForeignCatalogueCli, CtrlCStopsALongStatementAndTheCommandEndsWith130)
{
    // A sort of many rows by the program's text order is a statement of seconds.
    ASSERT_EQ(sql(catalogue, generatedRows(400000)), QByteArray());
    // The process is driven directly rather than through runCli, because the signal needs its
    // process id while it is still running.
    QProcess p;
    p.setProcessEnvironment(localeEnvironment());
    // The rows are discarded, but standard error stays piped because the interruption message is
    // read from it at the end.
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(QStringLiteral(TRAKOLA_CLI_PATH), {QStringLiteral("list"), QStringLiteral("--catalogue"),
                                               catalogue, QStringLiteral("--sort"), QStringLiteral("Titre")});
    ASSERT_TRUE(p.waitForStarted());
    QThread::msleep(400);
    ASSERT_EQ(p.state(), QProcess::Running) << "the statement ended before the Ctrl-C";
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(30000));
    // A process killed by SIGINT itself would be reported as CrashExit. NormalExit with 130, that
    // is 128 plus signal number 2, shows that the program caught the signal and chose its own exit
    // code.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 130);
    // Said by the command itself once the statement stopped (not the two-second fallback).
    EXPECT_TRUE(p.readAllStandardError().contains("trakola-cli list : interrompu par Ctrl-C."));
}

} // namespace
