// trakola-cli add / list / search over a real catalogue file, and what the file survives: Ctrl-C,
// kill -9 in the middle of an add, two adders at once, a commit refused in the middle of an add.
#include "CliRun.h"
#include "Mp3Builder.h"
#include "SqlProbe.h"
#include "Sqlite3Command.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace
{

class CatalogueCli : public CliCatalogueTest
{
protected:
    // count MP3 files (4 KiB, a valid first frame) in dir/sub, named 0000.mp3 ...
    QString makeFiles(const QString &sub, int count)
    {
        const QString folder = dir.filePath(sub);
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i)
            EXPECT_TRUE(Mp3Builder(4096)
                            .header(0, QByteArray("\xFF\xFB\x90\x64", 4))
                            .writeTo(folder + QStringLiteral("/%1.mp3").arg(i, 4, 10, QLatin1Char('0'))));
        return folder;
    }

    QStringList addArgs(const QStringList &more)
    {
        return QStringList{QStringLiteral("add"), QStringLiteral("--catalogue"), catalogue} + more;
    }

    // Starts "add --verbose folder" and reads its standard output until it has named at least
    // `lines` stored files (the first batches committed). Then stops reading: the add is still
    // running as long as it has more names to write than the pipe and one read can hold, which a
    // folder of thousands of long paths guarantees (see longFolderName).
    QByteArray startAddAndReadStored(QProcess &p, const QString &folder, int lines)
    {
        p.setProcessEnvironment(localeEnvironment());
        p.start(QStringLiteral(TRAKOLA_CLI_PATH), addArgs({QStringLiteral("--verbose"), folder}));
        EXPECT_TRUE(p.waitForStarted());
        QByteArray out;
        QElapsedTimer clock;
        clock.start();
        while (out.count('\n') < lines && clock.elapsed() < 60000 && p.state() == QProcess::Running) {
            p.waitForReadyRead(50);
            out += p.readAllStandardOutput();
        }
        return out;
    }
};

// A folder name long enough that the names of 5,000 stored files (--verbose) are several times
// what a pipe holds (64 KiB): an add that names them cannot end while its reader does not read.
const QString longFolderName = QStringLiteral("un-dossier-au-nom-assez-long-pour-remplir-le-tube-de-sortie");

} // namespace

TEST_F(CatalogueCli, AnId3v11CommentKeepsTheSpacesBeforeItsNulInInfoAndInTheCatalogue)
{
    // "abc", 25 spaces, NUL, track 6: info (its panel texts and its typed tag) and add read the
    // comment as "abc" and its 25 spaces; the number stays its own field.
    const QString music = dir.filePath(QStringLiteral("Musique"));
    QDir().mkpath(music);
    Id3v1Fields tag;
    tag.title = "Titre";
    tag.comment = QByteArray("abc") + QByteArray(25, ' ') + QByteArray("\0\x06", 2);
    const QString file = music + QStringLiteral("/v11.mp3");
    ASSERT_TRUE(Mp3Builder(8000).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).id3v1(tag).writeTo(file));
    const QString expected = QStringLiteral("abc") + QString(25, QLatin1Char(' '));

    CliRun r = runCli({QStringLiteral("info"), QStringLiteral("--json"), file});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QJsonObject object = QJsonDocument::fromJson(r.out).array().at(0).toObject();
    EXPECT_EQ(object["display"]["Commentaire"].toString(), expected);
    EXPECT_EQ(object["id3v1"]["comment"].toString(), expected);
    EXPECT_EQ(object["id3v1"]["track"].toInt(), 6);
    r = runCli({QStringLiteral("info"), file});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.out.contains(("Commentaire : " + expected + "\n").toUtf8())) << r.out.constData();

    r = runCli(addArgs({music}));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT '[' || Commentaire || ']' FROM ListeMP3")),
              ("[" + expected + "]").toUtf8());
}

TEST_F(CatalogueCli, AddListAndSearchRoundTrip)
{
    const QString music = dir.filePath(QStringLiteral("Musique"));
    QDir().mkpath(music + QStringLiteral("/CD2"));
    Id3v1Fields tag;
    tag.title = "\xC9t\xE9 indien"; // Windows-1252 "Été indien"
    tag.artist = "Joe";
    tag.genre = 17;
    ASSERT_TRUE(Mp3Builder(1572864)
                    .header(0, QByteArray("\xFF\xFB\x90\x64", 4))
                    .id3v1(tag)
                    .writeTo(music + "/b.mp3"));
    ASSERT_TRUE(Mp3Builder(0).writeTo(music + "/a.mp3"));
    ASSERT_TRUE(Mp3Builder(4096).writeTo(music + "/CD2/c.mp3"));

    CliRun r = runCli(addArgs({QStringLiteral("--archive"), QStringLiteral("CD 1"), music}));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(r.out, "3 MP3 ajoutés au catalogue ; 3 MP3 dans la base de données\n");

    r = runCli({QStringLiteral("list"), QStringLiteral("--catalogue"), catalogue});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QList<QByteArray> rows = outputLines(r.out);
    ASSERT_EQ(rows.size(), 3);
    // The search window's order: the start folder's files, then the sub-folder's.
    const QList<QByteArray> empty = rows.at(0).split('\t');
    ASSERT_EQ(empty.size(), 20);
    EXPECT_EQ(empty.at(0), "1");
    EXPECT_EQ(empty.at(7), (music + "/a.mp3").toUtf8());
    EXPECT_EQ(empty.at(8), "CD 1");
    EXPECT_EQ(empty.at(9), "0 Mo");
    EXPECT_EQ(empty.at(5), "Other");
    const QList<QByteArray> tagged = rows.at(1).split('\t');
    EXPECT_EQ(tagged.at(1), "Été indien");
    EXPECT_EQ(tagged.at(5), "Rock");
    EXPECT_EQ(tagged.at(9), "1,5 Mo");
    EXPECT_EQ(tagged.at(15), "44100Hz Joint Stereo");
    EXPECT_EQ(tagged.at(18), "Vrai");
    EXPECT_TRUE(rows.at(2).contains("/CD2/c.mp3"));

    // The file holds NULL in Frames and Taux, "" in the empty tag texts.
    EXPECT_EQ(
        sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3 WHERE Frames IS NULL AND Taux IS NULL")),
        "3");
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3 WHERE Titre = ''")), "2");

    r = runCli({QStringLiteral("list"), QStringLiteral("--catalogue"), catalogue, QStringLiteral("--sort"),
                QStringLiteral("Taille")});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_TRUE(outputLines(r.out).at(0).split('\t').at(9) == "0 Mo");

    r = runCli({QStringLiteral("search"), QStringLiteral("--catalogue"), catalogue, QStringLiteral("Titre"),
                QStringLiteral("ÉTÉ")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    ASSERT_EQ(outputLines(r.out).size(), 1);
    EXPECT_TRUE(r.out.startsWith("2\tÉté indien\t"));

    r = runCli({QStringLiteral("search"), QStringLiteral("--catalogue"), catalogue, QStringLiteral("--json"),
                QStringLiteral("Nom_Fichier"), QStringLiteral("*.mp3")});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.count("\"Compteur\""), 3);
    EXPECT_TRUE(r.out.contains("\"Frames\":null"));
}

TEST_F(CatalogueCli, AddOptionsShapeTheStoredName)
{
    const QString folder = makeFiles(QStringLiteral("m"), 1);
    QDir().mkpath(folder + QStringLiteral("/sous"));
    ASSERT_TRUE(Mp3Builder(4096).writeTo(folder + QStringLiteral("/sous/x.mp3")));
    const CliRun r =
        runCli(addArgs({QStringLiteral("--name-only"), QStringLiteral("--no-extension"),
                        QStringLiteral("--no-recursive"), QStringLiteral("--archive"), QString(), folder}));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(
        sql(catalogue,
            QStringLiteral(
                "SELECT Nom_Fichier || '|' || Nom_Archive || '|' || (Nom_Archive IS NULL) FROM ListeMP3")),
        "0000||0");
}

TEST_F(CatalogueCli, BadInputIsRefusedWithAClearMessageAndNothingChanges)
{
    const QString folder = makeFiles(QStringLiteral("m"), 1);
    const QString missing = dir.filePath(QStringLiteral("absent.mdb"));
    struct Case {
        QStringList args;
        int exitCode;
        const char *inMessage;
    };
    const std::vector<Case> cases = {
        {{"add", "--catalogue", missing, folder}, 1, "introuvable"},
        {{"list", "--catalogue", missing}, 1, "introuvable"},
        {{"search", "--catalogue", missing, "Titre", "a"}, 1, "introuvable"},
        {{"add", "--catalogue", catalogue, dir.filePath("pas-de-dossier")}, 1, "Dossier introuvable"},
        {{"search", "--catalogue", catalogue, "Compteur", "1"}, 2, "n'est pas un champ de recherche"},
        {{"search", "--catalogue", catalogue, "Titre\" OR 1=1 --", "a"},
         2,
         "n'est pas un champ de recherche"},
        {{"list", "--catalogue", catalogue, "--sort", "Titre; DROP TABLE ListeMP3"}, 2, "n'est pas un champ"},
        {{"add", "--catalogue", catalogue, "--bizarre", folder}, 2, "Option inconnue"},
        {{"list", "--catalogue", folder + "/0000.mp3"}, 1, "n'est pas un catalogue"},
    };
    const QByteArray before = sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3"));
    for (const Case &c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.inMessage)))
            << qPrintable(c.args.join(' ')) << ": " << r.err.constData();
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3")), before);
    EXPECT_EQ(sql(catalogue, QStringLiteral("PRAGMA integrity_check")), "ok");
}

TEST_F(CatalogueCli, CtrlCStopsAfterTheCurrentFileAndKeepsEveryStoredRow)
{
    // More files than one batch holds, so that the interruption comes between committed batches.
    const QString folder = makeFiles(longFolderName, 5000);
    QProcess p;
    QByteArray out = startAddAndReadStored(p, folder, 5);
    ASSERT_EQ(p.state(), QProcess::Running) << "the add ended before it could be interrupted";
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(60000));
    out += p.readAllStandardOutput();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 130);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("interrompu")));

    QList<QByteArray> stored = outputLines(out);
    ASSERT_FALSE(stored.isEmpty());
    const QByteArray summary = stored.takeLast();
    EXPECT_TRUE(summary.startsWith(QByteArray::number(stored.size()) + " MP3 ajoutés"))
        << summary.constData();
    EXPECT_LT(stored.size(), 5000);
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3")),
              QByteArray::number(stored.size()));
}

TEST_F(CatalogueCli, KillDuringAnAddLeavesAValidCatalogueWithEveryStoredRow)
{
    const QString folder = makeFiles(longFolderName, 5000);
    QProcess p;
    QByteArray out = startAddAndReadStored(p, folder, 40);
    ASSERT_EQ(p.state(), QProcess::Running);
    ::kill(pid_t(p.processId()), SIGKILL);
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
    out += p.readAllStandardOutput();
    QList<QByteArray> reported = outputLines(out);
    if (!out.endsWith('\n') && !reported.isEmpty())
        reported.removeLast(); // a line cut by the kill
    ASSERT_GE(reported.size(), 40);

    // The program opens the file again (a store cut in the middle is rolled back).
    const CliRun list = runCli({QStringLiteral("list"), QStringLiteral("--catalogue"), catalogue});
    ASSERT_EQ(list.exitCode, 0) << list.err.constData();
    EXPECT_EQ(sql(catalogue, QStringLiteral("PRAGMA integrity_check")), "ok");

    QSet<QByteArray> inFile;
    for (const QByteArray &row : outputLines(list.out))
        inFile.insert(row.split('\t').at(7));
    EXPECT_GE(inFile.size(), reported.size());
    EXPECT_LT(inFile.size(), 5000);
    for (const QByteArray &path : reported)
        EXPECT_TRUE(inFile.contains(path)) << path.constData();
    // The rows are whole: every one has its size text, none is half written.
    EXPECT_EQ(sql(catalogue,
                  QStringLiteral("SELECT COUNT(*) FROM ListeMP3 WHERE Emphasis IS NULL OR Taille IS NULL")),
              "0");
}

TEST_F(CatalogueCli, TwoAddersAtOnceLoseNothing)
{
    const QString first = makeFiles(QStringLiteral("un"), 120);
    const QString second = makeFiles(QStringLiteral("deux"), 120);
    QProcess a, b;
    a.setProcessEnvironment(localeEnvironment());
    b.setProcessEnvironment(localeEnvironment());
    a.start(QStringLiteral(TRAKOLA_CLI_PATH), addArgs({QStringLiteral("--verbose"), first}));
    b.start(QStringLiteral(TRAKOLA_CLI_PATH), addArgs({QStringLiteral("--verbose"), second}));
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));

    int storedTotal = 0;
    for (QProcess *p : {&a, &b}) {
        const QByteArray err = p->readAllStandardError();
        QList<QByteArray> out = outputLines(p->readAllStandardOutput());
        ASSERT_FALSE(out.isEmpty());
        out.removeLast(); // the summary
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        // Both succeed, or one reports that the catalogue was busy.
        if (p->exitCode() != 0) {
            EXPECT_EQ(p->exitCode(), 1);
            EXPECT_TRUE(QString::fromUtf8(err).contains(QStringLiteral("occupé"))) << err.constData();
        } else {
            EXPECT_EQ(out.size(), 120);
        }
        storedTotal += int(out.size());
    }
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3")),
              QByteArray::number(storedTotal));
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(DISTINCT Compteur) FROM ListeMP3")),
              QByteArray::number(storedTotal));
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(DISTINCT Nom_Fichier) FROM ListeMP3")),
              QByteArray::number(storedTotal));
    EXPECT_EQ(sql(catalogue, QStringLiteral("PRAGMA integrity_check")), "ok");
}

TEST_F(CatalogueCli, ACommitRefusedPastTheBusyTimeoutRollsBackThatBatchOnly)
{
    const QString folder = makeFiles(longFolderName, 5000);
    QProcess p;
    QByteArray out = startAddAndReadStored(p, folder, 5);
    ASSERT_EQ(p.state(), QProcess::Running);

    // Another program reads the file and keeps its read transaction open longer than the add's busy
    // timeout: the add's next commit cannot take the file and is refused.
    qint64 committedBefore = -1;
    {
        SqlProbe reader(catalogue);
        ASSERT_TRUE(reader.exec(QStringLiteral("BEGIN")));
        committedBefore = reader.scalar(QStringLiteral("SELECT COUNT(*) FROM ListeMP3")).toLongLong();

        const bool finished = p.waitForFinished(60000);
        reader.exec(QStringLiteral("ROLLBACK"));
        ASSERT_TRUE(finished);
    }
    out += p.readAllStandardOutput();
    const QString err = QString::fromUtf8(p.readAllStandardError());

    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("occupé"))) << qPrintable(err);
    EXPECT_TRUE(err.contains(QStringLiteral("n'ont pas été ajoutés"))) << qPrintable(err);

    // Every batch committed before the refusal stays, the refused one is gone, and what the add
    // reported is exactly what the file holds.
    QList<QByteArray> stored = outputLines(out);
    ASSERT_FALSE(stored.isEmpty());
    const QByteArray summary = stored.takeLast();
    ASSERT_GT(committedBefore, 0);
    EXPECT_LT(committedBefore, 5000);
    EXPECT_EQ(stored.size(), committedBefore);
    EXPECT_TRUE(summary.startsWith(QByteArray::number(committedBefore) + " MP3 ajoutés au catalogue ; " +
                                   QByteArray::number(committedBefore) + " MP3 dans la base de données"))
        << summary.constData();
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3")),
              QByteArray::number(committedBefore));
    const QSet<QByteArray> named(stored.begin(), stored.end());
    QSet<QByteArray> inFile;
    for (const QByteArray &name :
         sql(catalogue, QStringLiteral("SELECT Nom_Fichier FROM ListeMP3")).split('\n'))
        inFile.insert(name);
    EXPECT_EQ(inFile, named);
    EXPECT_EQ(sql(catalogue, QStringLiteral("PRAGMA integrity_check")), "ok");

    // The catalogue takes new rows again once the reader is gone.
    const QString more = makeFiles(QStringLiteral("encore"), 3);
    const CliRun again = runCli(addArgs({more}));
    EXPECT_EQ(again.exitCode, 0) << again.err.constData();
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3")),
              QByteArray::number(committedBefore + 3));
}

TEST_F(CatalogueCli, SkipExistingAddsOnlyTheFilesNotYetStored)
{
    const QString music = makeFiles(QStringLiteral("m"), 3);
    auto names = [this] {
        return SqlProbe(catalogue).column(QStringLiteral("SELECT Nom_Fichier FROM ListeMP3 ORDER BY 1"));
    };
    CliRun r = runCli(addArgs({QStringLiteral("--skip-existing"), music}));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(names().size(), 3);

    // Again with one more file: only the new one is added, and the output says how many were left.
    ASSERT_TRUE(Mp3Builder(4096)
                    .header(0, QByteArray("\xFF\xFB\x90\x64", 4))
                    .writeTo(music + QStringLiteral("/9999.mp3")));
    r = runCli(addArgs({QStringLiteral("--skip-existing"), music}));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out),
              QString::fromUtf8("1 MP3 ajouté au catalogue ; 3 déjà présents, laissés de côté ; 4 MP3 dans "
                                "la base de données\n"));
    QStringList expected;
    for (const char *n : {"0000", "0001", "0002", "9999"})
        expected << music + QLatin1Char('/') + QLatin1String(n) + QStringLiteral(".mp3");
    EXPECT_EQ(names(), expected);

    // Without the option the rows are stored twice, as the window does.
    r = runCli(addArgs({music}));
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(names().size(), 8);
}

TEST_F(CatalogueCli, PruneRemovesTheRowsOfVanishedFilesInOneGo)
{
    const QString music = makeFiles(QStringLiteral("m"), 4);
    ASSERT_EQ(runCli(addArgs({music})).exitCode, 0);
    ASSERT_EQ(runCli(addArgs({QStringLiteral("--name-only"), music})).exitCode, 0);    // bare names
    ASSERT_EQ(runCli(addArgs({QStringLiteral("--no-extension"), music})).exitCode, 0); // no ".mp3"
    QFile::remove(music + QStringLiteral("/0001.mp3"));
    QFile::remove(music + QStringLiteral("/0002.mp3"));
    auto rows = [this] {
        return SqlProbe(catalogue).column(QStringLiteral("SELECT Nom_Fichier FROM ListeMP3 ORDER BY 1"));
    };
    const QStringList before = rows();
    ASSERT_EQ(before.size(), 12);

    // The full paths of the two vanished files go, with and without their extension; the bare
    // names and the rows of the files still there stay.
    QStringList gone;
    for (const char *n : {"0001", "0002"})
        gone << music + QLatin1Char('/') + QLatin1String(n)
             << music + QLatin1Char('/') + QLatin1String(n) + QStringLiteral(".mp3");
    gone.sort();

    CliRun r = runCli(
        {QStringLiteral("prune"), QStringLiteral("--catalogue"), catalogue, QStringLiteral("--dry-run")});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    QStringList listed = QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.takeLast(), QString::fromUtf8("4 lignes seraient supprimées (fichier disparu)"));
    listed.sort();
    EXPECT_EQ(listed, gone);
    EXPECT_EQ(rows(), before);

    r = runCli({QStringLiteral("prune"), QStringLiteral("--catalogue"), catalogue});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(QString::fromUtf8(r.out),
              QString::fromUtf8("4 lignes supprimées (fichier disparu) ; 8 MP3 dans la base de données\n"));
    QStringList kept = before;
    for (const QString &g : gone)
        kept.removeAll(g);
    EXPECT_EQ(rows(), kept);

    r = runCli({QStringLiteral("prune"), QStringLiteral("--catalogue"), catalogue});
    EXPECT_EQ(QString::fromUtf8(r.out),
              QString::fromUtf8("0 ligne supprimée (fichier disparu) ; 8 MP3 dans la base de données\n"));
}

TEST_F(CatalogueCli, PruneThatTheFileRefusesRemovesNothing)
{
    // A third file stays: with every file of the archive gone, the prune would keep them all as offline.
    const QString music = makeFiles(QStringLiteral("m"), 3);
    ASSERT_EQ(runCli(addArgs({music})).exitCode, 0);
    QFile::remove(music + QStringLiteral("/0000.mp3"));
    QFile::remove(music + QStringLiteral("/0001.mp3"));
    // Another connection holds the writer lock past the busy timeout: one transaction, so nothing goes.
    SqlProbe holder(catalogue);
    holder.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const CliRun r = runCli({QStringLiteral("prune"), QStringLiteral("--catalogue"), catalogue});
    holder.exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.err.isEmpty());
    EXPECT_EQ(SqlProbe(catalogue).column(QStringLiteral("SELECT COUNT(*) FROM ListeMP3")), QStringList{"3"});
}
