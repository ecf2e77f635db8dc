// trakola-cli facing damaged catalogues, files it cannot read, names that hold control characters,
// and read-only commands that must leave the file as it was.
#include "CliRun.h"
#include "Mp3Builder.h"
#include "OrdinaryUser.h"
#include "SqlProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Fixture for the tests below: dir, the temporary folder, and catalogue, the database path, come
// from the base class, and mp3() puts files to scan beside them.
class CliHardening : public CliCatalogueTest
{
protected:
    // Creates the folder if it is missing, writes a small file there and returns its full path.
    // The check inside is an EXPECT because ASSERT needs a void function: after a failed write the
    // path is still returned and the calling test goes on.
    QString mp3(const QString &folder, const QString &name)
    {
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name;
        // The length is given because the bytes are raw data, not text. A file built from this
        // header is what the tests below expect to see analysed as "MPEG 3.0 layer 1".
        EXPECT_TRUE(Mp3Builder(4096).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).writeTo(path));
        return path;
    }
};

} // namespace

TEST_F(CliHardening, ADamagedCatalogueIsNeverWrittenInto)
{
    const QString folder = dir.filePath(QStringLiteral("m"));
    mp3(folder, QStringLiteral("a.mp3"));
    {
        // The probe lives in its own block so that its connection is closed, and its rows are in
        // the file, before the bytes are damaged by hand.
        SqlProbe probe(catalogue);
        // Each title carries 150 repeated x, so 2000 rows take over 300,000 bytes. That is well
        // past the 30 * 4096 = 122,880 bytes required below, and the damage falls inside existing
        // data.
        probe.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO ListeMP3 (Titre) SELECT printf('titre %d %.*c', i, 150, 'x') FROM n"));
    }
    {
        QFile f(catalogue);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Without this size check, a smaller file would be extended by the write at block 19
        // instead of being damaged.
        ASSERT_GT(f.size(), 30 * 4096);
        // Overwrites bytes 77,824 to 81,919. The start of the file is untouched, so it still looks
        // like a database and the damage has to be found further in. Leaving the block closes the
        // file, which flushes the write.
        f.seek(19 * 4096);
        f.write(QByteArray(4096, '\xa5'));
    }
    // Taken after the damage: the comparison at the end is with the damaged file, so even a partly
    // written add, or an attempt at repair, would show.
    const QByteArray before = fileBytes(catalogue);
    const CliRun r = runCli({QStringLiteral("add"), QStringLiteral("--catalogue"), catalogue, folder});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(
        QString::fromUtf8(r.err).contains(QStringLiteral("Le catalogue « %1 » est endommagé").arg(catalogue)))
        << r.err.constData();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
    EXPECT_EQ(fileBytes(catalogue), before);
}

TEST_F(CliHardening, ReadingCommandsLeaveACatalogueInWalModeAsItWas)
{
    {
        // WAL mode is recorded in the database file itself, so it outlives this connection and the
        // program meets it when it opens the catalogue.
        SqlProbe probe(catalogue);
        probe.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        probe.exec(QStringLiteral("INSERT INTO ListeMP3 (Titre) VALUES ('un')"));
        // Moves the row from the log into the main file and empties the log. Otherwise a later
        // connection could do that move itself and change the bytes compared below, though the
        // command had written nothing.
        probe.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    const QByteArray before = fileBytes(catalogue);
    for (const QStringList &args : {QStringList{"list", "--catalogue", catalogue},
                                    QStringList{"search", "--catalogue", catalogue, "Titre", "u"}}) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
        // The tabs on both sides make this match a whole field, not a piece of some longer text.
        EXPECT_TRUE(r.out.contains("\tun\t")) << r.out.constData();
        // Compared after each command, so a failure names the command that touched the file.
        EXPECT_EQ(fileBytes(catalogue), before) << qPrintable(args.join(' '));
    }
    EXPECT_EQ(SqlProbe(catalogue).scalar(QStringLiteral("PRAGMA journal_mode")).toString(),
              QStringLiteral("wal"));
}

TEST_F(CliHardening, AFileThatCannotBeReadIsAddedAndReported)
{
    // The superuser reads everything: the add runs as an ordinary user, for whom one file is closed.
    const QString folder = dir.filePath(QStringLiteral("m"));
    mp3(folder, QStringLiteral("lisible.mp3"));
    const QString closed = mp3(folder, QStringLiteral("ferme.mp3"));
    // Mode 0 closes the file even to its owner, as long as that owner is not the superuser.
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0), 0);
    // A QTemporaryDir is private to its creator. The other user must be able to enter both
    // folders, and to create files in the first: SQLite's journal beside the catalogue, and
    // err.txt.
    for (const QString &p : {dir.path(), folder})
        ::chmod(QFile::encodeName(p).constData(), 0777);
    ::chmod(QFile::encodeName(catalogue).constData(), 0666);
    const QByteArray errFile = QFile::encodeName(dir.filePath(QStringLiteral("err.txt")));
    // The ordinary user runs a copy of the program beside the test's files: the build tree may be
    // out of their reach. Its program folder is the test's folder.
    const QString reachable = ::geteuid() == 0 ? reachableCopy(QStringLiteral(TRAKOLA_CLI_PATH),
                                                               dir.filePath(QStringLiteral("bin")))
                                               : QStringLiteral(TRAKOLA_CLI_PATH);
    if (reachable.isEmpty())
        GTEST_SKIP() << "the program cannot be copied where an ordinary user may run it";
    const QByteArray cli = QFile::encodeName(reachable);
    const QByteArray programFolder = QFile::encodeName(dir.path());
    const QByteArray cat = QFile::encodeName(catalogue), fold = QFile::encodeName(folder);
    // Meant to run in a child process, since it replaces the standard streams and then the program
    // itself. Its paths are encoded beforehand as plain bytes for the POSIX calls. On success
    // execl does not return; 98 (an output could not be opened) and 99 (the program could not be
    // started) stay distinct from the 1 expected of the add.
    auto add = [&]() -> int {
        const int err = ::open(errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int null = ::open("/dev/null", O_WRONLY);
        if (err < 0 || null < 0)
            return 98;
        ::dup2(err, STDERR_FILENO);
        ::dup2(null, STDOUT_FILENO);
        ::setenv("TRAKOLA_DIR", programFolder.constData(), 1);
        ::execl(cli.constData(), "trakola-cli", "add", "--catalogue", cat.constData(), fold.constData(),
                static_cast<char *>(nullptr));
        return 99;
    };
    // Both ways end with the same two results, an exit code and the error text in err.txt, so the
    // checks below need not know which was taken. An ordinary user already lacks access to the
    // closed file and can use runCli directly.
    const int exitCode = ::geteuid() == 0 ? runAsOrdinaryUser(add) : [&] {
        const CliRun r = runCli({QStringLiteral("add"), QStringLiteral("--catalogue"), catalogue, folder});
        QFile f(QString::fromLocal8Bit(errFile));
        if (f.open(QIODevice::WriteOnly))
            f.write(r.err);
        return r.exitCode;
    }();
    // A negative value means that the switch of user failed, not that the program ran and gave a
    // bad answer.
    if (exitCode < 0)
        GTEST_SKIP() << "cannot switch to an ordinary user";
    const QString err = QString::fromUtf8(fileBytes(QString::fromLocal8Bit(errFile)));
    // The add ends with 1 although both rows are stored: one file's information is missing, and a
    // script must be able to tell.
    EXPECT_EQ(exitCode, 1) << qPrintable(err);
    EXPECT_TRUE(err.contains(QStringLiteral("Fichier illisible, ajouté sans ses informations : ") + closed))
        << qPrintable(err);
    EXPECT_TRUE(err.contains(QStringLiteral("1 fichier n'a pas pu être lu"))) << qPrintable(err);
    // Joining the two columns lets one column() call check both. The order is that of the joined
    // text, so ferme.mp3 comes before lisible.mp3.
    EXPECT_EQ(SqlProbe(catalogue).column(
                  QStringLiteral("SELECT Nom_Fichier || '|' || Taille FROM ListeMP3 ORDER BY 1")),
              (QStringList{closed + QStringLiteral("|0 Mo"), folder + QStringLiteral("/lisible.mp3|0 Mo")}));
}

TEST_F(CliHardening, NamesWithControlCharactersAreEscapedOnATerminalAndWholeWithNull)
{
    const QString folder = dir.filePath(QStringLiteral("m"));
    // The line break inside the name is what makes output by lines ambiguous: this one path would
    // read as two.
    const QString odd = mp3(folder, QStringLiteral("a\x1b[31mb\nc.mp3"));
    const QString plain = mp3(folder, QStringLiteral("d.mp3"));

    // --null: each path whole, ended by a NUL byte.
    const CliRun nul = runCli({QStringLiteral("scan"), QStringLiteral("--null"), folder});
    EXPECT_EQ(nul.exitCode, 0);
    // QChar(0) adds a real NUL, which a C string literal would lose at its end. No path can
    // contain that byte, so it separates the names without doubt.
    EXPECT_EQ(nul.out, (odd + QChar(0) + plain + QChar(0)).toUtf8());

    // On a terminal (script gives the command one), the escape sequence and the line break are
    // shown as text.
    const QString command = QStringLiteral("%1 scan %2").arg(QStringLiteral(TRAKOLA_CLI_PATH), folder);
    QProcess p;
    // With -c, script runs the command on a pseudo-terminal; -q drops its own messages, and
    // /dev/null receives the transcript, while the test reads what was shown from standard output.
    p.start(QStringLiteral("script"), {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray shown = p.readAllStandardOutput();
    EXPECT_TRUE(shown.contains((folder + QStringLiteral("/a\\x1b[31mb\\nc.mp3")).toUtf8()))
        << shown.constData();
    // Looks at the whole output, so an escape byte coming from anywhere else in the program's
    // display would fail too.
    EXPECT_FALSE(shown.contains('\x1b')) << shown.constData();
}

TEST_F(CliHardening, InfoAndAttribEscapeControlCharactersOnATerminalOnly)
{
    // A hostile file: an escape sequence and a bell in its name and in its tag's title.
    const QString folder = dir.filePath(QStringLiteral("m"));
    QDir().mkpath(folder);
    // The literal is cut before "b.mp3" because b is a hexadecimal digit: "\x07b" would be read as
    // one longer escape, not as a bell followed by a b.
    const QString odd = folder + QStringLiteral("/a\x1b]0;titre\x07") + QStringLiteral("b.mp3");
    Id3v1Fields tag;
    tag.title = "t\x1b[2Jt\x07";
    ASSERT_TRUE(Mp3Builder(4096).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).id3v1(tag).writeTo(odd));

    struct Case {
        const char *command;
        QByteArray shown; // on a terminal
    };
    // info appears twice because it shows both the title and the path, and each must be escaped.
    // The doubled backslashes stand for the visible text, such as the four characters \x1b.
    const Case cases[] = {
        {"info", "Titre : t\\x1b[2Jt\\x07"},
        {"info", "a\\x1b]0;titre\\x07b.mp3"},
        {"attrib", "a\\x1b]0;titre\\x07b.mp3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        // On a terminal (script gives the command one): shown as text, no raw control character.
        QProcess p;
        // The quotes are needed because script hands the line to a shell, and the name holds a
        // semicolon that would otherwise end the command.
        const QString command =
            QStringLiteral("%1 %2 '%3'")
                .arg(QStringLiteral(TRAKOLA_CLI_PATH), QString::fromLatin1(c.command), odd);
        p.start(QStringLiteral("script"), {QStringLiteral("-qec"), command, QStringLiteral("/dev/null")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray shown = p.readAllStandardOutput();
        EXPECT_TRUE(shown.contains(c.shown)) << shown.constData();
        EXPECT_FALSE(shown.contains('\x1b')) << shown.constData();
        EXPECT_FALSE(shown.contains('\x07')) << shown.constData();
        // In a pipe: the bytes as they are.
        const CliRun piped = runCli({QString::fromLatin1(c.command), odd});
        EXPECT_EQ(piped.exitCode, 0);
        EXPECT_TRUE(piped.out.contains(QFile::encodeName(odd))) << piped.out.constData();
    }
    // With the line's end included, this shows that the title comes out of the pipe whole, bell
    // included, with nothing after it.
    EXPECT_TRUE(runCli({QStringLiteral("info"), odd}).out.contains("Titre : t\x1b[2Jt\x07\n"));
}

TEST_F(CliHardening, AFileWhoseNameIsNotUtf8IsScannedAnalysedAndAdded)
{
    const QString folder = dir.filePath(QStringLiteral("m"));
    QDir().mkpath(folder);
    // Each \xe9 is a lone byte, which is not valid UTF-8, so the name is built as bytes and never
    // passes through a QString.
    const QByteArray latin1 = QFile::encodeName(folder) + "/\xe9t\xe9.mp3";
    {
        // Mp3Builder writes through Qt, which only takes UTF-8 names: write the bytes with POSIX.
        const QString staging = mp3(dir.path(), QStringLiteral("staging.mp3"));
        // The staging file is made outside the scanned folder and moved in, so the folder holds
        // this one file under its final name.
        ASSERT_EQ(::rename(QFile::encodeName(staging).constData(), latin1.constData()), 0);
    }

    const CliRun scan = runCli({QStringLiteral("scan"), folder});
    EXPECT_EQ(scan.exitCode, 0) << scan.err.constData();
    EXPECT_EQ(scan.out, latin1 + '\n'); // the bytes that name the file

    // The path as a shell passes it: its own bytes.
    QProcess p;
    p.setProcessEnvironment(localeEnvironment());
    // The inner scan prints the path and $(...) drops its line break, so info receives the exact
    // bytes as its argument. Both places marked %1 receive the program's path.
    const QString shellLine =
        QStringLiteral("%1 info --json \"$(%1 scan %2)\"").arg(QStringLiteral(TRAKOLA_CLI_PATH), folder);
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), shellLine});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QByteArray json = p.readAllStandardOutput();
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    EXPECT_TRUE(json.contains("MPEG 3.0 layer 1")) << json.constData();              // the file was analysed
    EXPECT_TRUE(json.contains("\xef\xbf\xbdt\xef\xbf\xbd.mp3")) << json.constData(); // shown with U+FFFD
    // Decoding replaces invalid bytes with U+FFFD, so text that was not valid UTF-8 would not come
    // back identical.
    EXPECT_EQ(QString::fromUtf8(json).toUtf8(), json);                               // valid UTF-8

    const CliRun add = runCli({QStringLiteral("add"), QStringLiteral("--catalogue"), catalogue, folder});
    EXPECT_EQ(add.exitCode, 0) << add.err.constData();
    // The row holds the name with U+FFFD, as text must be valid, but its type proves that the file
    // was opened through its real bytes.
    EXPECT_EQ(SqlProbe(catalogue).column(QStringLiteral("SELECT Nom_Fichier || '|' || Type FROM ListeMP3")),
              QStringList{folder + QStringLiteral("/\ufffdt\ufffd.mp3|MPEG 3.0 layer 1")});
}

TEST_F(CliHardening, FoldersBeyondTheSystemsPathLimitAreReportedNotSilentlyLeftOut)
{
    // 22 levels of 200-character names: the deepest folders' paths exceed PATH_MAX (4096 bytes).
    // They are made one level at a time relative to the previous one, as no full path reaches them.
    const QString root = dir.filePath(QStringLiteral("profond"));
    mp3(root, QStringLiteral("haut.mp3"));
    // Each level adds 201 bytes with its slash: 22 levels make 4422, over the limit before the
    // root's own path is even counted.
    const QByteArray level(200, 'd');
    int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < 22; ++i) {
        ASSERT_EQ(::mkdirat(fd, level.constData(), 0755), 0);
        // The child is opened before the parent is closed, as it can only be named relative to it.
        // One folder descriptor is carried from level to level.
        const int next = ::openat(fd, level.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        ASSERT_GE(next, 0);
        fd = next;
    }
    const int file = ::openat(fd, "bas.mp3", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, "\xff\xfb\x90\x64", 4), 4);
    ::close(file);
    ::close(fd);

    const CliRun r = runCli({QStringLiteral("scan"), root});
    EXPECT_EQ(r.exitCode, 1);
    // The reachable file must still be listed: a folder that is too deep costs the exit code, not
    // the rest of the scan.
    EXPECT_TRUE(r.out.startsWith((root + QStringLiteral("/haut.mp3\n")).toUtf8()))
        << r.out.left(200).constData();
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("Dossier laissé de côté : ")));
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("(chemin trop long pour le système)")))
        << r.err.left(300).constData();

    // QTemporaryDir removes by full paths, which cannot reach the deepest levels: rm can.
    QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), root});
}

TEST_F(CliHardening, UnderTheCLocaleTextsSortAsFrench)
{
    // Chosen so that plain byte order gives a different result: Zorro, eric, zoé, Émile, with
    // capitals first and the accented capital last.
    SqlProbe(catalogue).exec(
        QStringLiteral("INSERT INTO ListeMP3 (Artiste) VALUES ('zoé'), ('Émile'), ('Zorro'), ('eric')"));
    for (const QString &locale :
         {QStringLiteral("C"), QStringLiteral("POSIX"), QStringLiteral("fr_FR.UTF-8")}) {
        CliSetup setup;
        setup.locale = locale;
        const CliRun r = runCli({QStringLiteral("list"), QStringLiteral("--catalogue"), catalogue,
                                 QStringLiteral("--sort"), QStringLiteral("Artiste")},
                                setup);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
        QStringList artists;
        // The artist is the third tab-separated field. On a shorter row value(2) gives an empty
        // text rather than failing, and the comparison below then reports it.
        for (const QByteArray &row : outputLines(r.out))
            artists << QString::fromUtf8(row.split('\t').value(2));
        // Case and accents give way to the letters: Émile precedes eric because m comes before r,
        // and zoé precedes Zorro because e comes before r.
        EXPECT_EQ(artists, (QStringList{"Émile", "eric", "zoé", "Zorro"})) << qPrintable(locale);
    }
}

TEST_F(CliHardening, EveryCommandEscapesC1AndBidirectionalControlsOnATerminal)
{
    // CSI and OSC as C1 characters (U+009B, U+009D) and the right-to-left override (U+202E), in a
    // name and in a tag's title: scan, info, add's own output, list and search show them as text.
    const QString folder = dir.filePath(QStringLiteral("m"));
    QDir().mkpath(folder);
    // The controls are added as separate characters: in one literal, "\x9b2" would take the
    // following 2 into the escape.
    const QString odd = folder + QStringLiteral("/a") + QChar(0x9B) + QStringLiteral("2J") + QChar(0x9D) +
                        QStringLiteral("0;x") + QChar(0x202E) + QStringLiteral("3pm.mp3");
    Id3v1Fields tag;
    tag.title = "t";
    ASSERT_TRUE(Mp3Builder(4096).header(0, QByteArray("\xFF\xFB\x90\x64", 4)).id3v1(tag).writeTo(odd));
    // Must come before the loop, since list and search can only show this name once it is in the
    // catalogue.
    ASSERT_EQ(runCli({QStringLiteral("add"), QStringLiteral("--catalogue"), catalogue, folder}).exitCode, 0);
    const QByteArray escapedName = (folder + QStringLiteral("/a\\x9b2J\\x9d0;x\\u202e3pm.mp3")).toUtf8();
    const std::vector<QString> commands = {
        QStringLiteral("scan '%1'").arg(folder),
        QStringLiteral("info '%1'").arg(odd),
        QStringLiteral("list --catalogue '%1'").arg(catalogue),
        QStringLiteral("search --catalogue '%1' Titre t").arg(catalogue),
    };
    for (const QString &args : commands) {
        SCOPED_TRACE(args.toStdString());
        QProcess p;
        p.setProcessEnvironment(localeEnvironment());
        p.start(QStringLiteral("script"),
                {QStringLiteral("-qec"), QStringLiteral(TRAKOLA_CLI_PATH " ") + args,
                 QStringLiteral("/dev/null")});
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray shown = p.readAllStandardOutput();
        EXPECT_TRUE(shown.contains(escapedName)) << shown.constData();
        // The same three characters as their UTF-8 bytes, which is how they would reach the
        // terminal if they were not escaped.
        for (const char *raw : {"\xC2\x9B", "\xC2\x9D", "\xE2\x80\xAE"})
            EXPECT_FALSE(shown.contains(raw)) << shown.constData();
    }
    // In a pipe: the bytes as they are.
    EXPECT_TRUE(runCli({QStringLiteral("list"), QStringLiteral("--catalogue"), catalogue})
                    .out.contains(odd.toUtf8()));
}

TEST_F(CliHardening, AListLineLongerThanAnyPathIsAnErrorForThatLineAndTheReaderStaysSmall)
{
    const QString folder = dir.filePath(QStringLiteral("m"));
    const QString file = mp3(folder, QStringLiteral("a.mp3"));
    const QString list = dir.filePath(QStringLiteral("liste.txt"));
    QFile f(list);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Three lines: one of 5000 bytes, over the 4096 allowed, one valid path, and one of 3 MiB with
    // no line break after it. The last checks that a line ended by the end of the file is also
    // reported.
    f.write(QByteArray(5000, 'a') + '\n' + QFile::encodeName(file) + '\n' + QByteArray(3 << 20, 'b'));
    f.close();
    const CliRun r = runCli({QStringLiteral("info"), QStringLiteral("--files-from"), list});
    EXPECT_EQ(r.exitCode, 1);
    const QString err = QString::fromUtf8(r.err);
    EXPECT_TRUE(
        err.contains(QStringLiteral("trakola-cli info : %1, ligne 1 : plus longue que le plus long chemin "
                                    "possible (4096 octets), laissée de côté")
                         .arg(list)))
        << qPrintable(err);
    EXPECT_TRUE(err.contains(QStringLiteral("ligne 3 : plus longue"))) << qPrintable(err);
    EXPECT_EQ(r.out.count("Chemin : "), 1);
    EXPECT_TRUE(r.out.contains(("Chemin : " + file).toUtf8()));

    // An endless line: the reader keeps reading in a 300 MB address space, until stopped.
    CliSetup endless;
    // $0 is the program and $@ its arguments. The status of timeout is printed on the error
    // output, after whatever the program wrote there.
    endless.shellScript =
        addressSpaceLimit(300000) + QStringLiteral("timeout 3 \"$0\" \"$@\"; echo \"fin $?\" >&2");
    const CliRun zero = runCli(
        {QStringLiteral("info"), QStringLiteral("--files-from"), QStringLiteral("/dev/zero")}, endless);
    // /dev/zero never gives a line break, so this message can only appear if the error is reported
    // before the end of the line is found.
    EXPECT_TRUE(zero.err.contains("/dev/zero, ligne 1 : plus longue")) << zero.err.constData();
    // 124 is the status timeout gives when it had to stop the command. A program that ran out of
    // memory would have ended by itself with another status.
    EXPECT_TRUE(zero.err.endsWith("fin 124\n")) << zero.err.constData();
}

TEST_F(CliHardening, AReaderThatGoesAwayEndsTheCommandWithOne)
{
    // list | head -1: the output cannot be written any more; the command says so and ends with 1
    // (not killed by SIGPIPE, 141).
    ASSERT_TRUE(SqlProbe(catalogue).exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                       "INSERT INTO ListeMP3 (Titre, Nom_Fichier) SELECT printf('Titre %d', i), "
                       "printf('/m/%0100d.mp3', i) FROM n")));
    // Each row holds a path of 107 characters, so the list exceeds 2 MB. A pipe cannot hold that
    // much, and list is still writing when head leaves.
    QProcess p;
    p.setProcessEnvironment(localeEnvironment());
    // bash is needed for PIPESTATUS, whose first entry is the status of list; $? would give that
    // of head. The line that head keeps goes to /dev/null, leaving just the "fin" line to compare.
    p.start(QStringLiteral("bash"), {QStringLiteral("-c"),
                                     QStringLiteral("\"$0\" list --catalogue \"$1\" | head -1 >/dev/null; "
                                                    "echo \"fin ${PIPESTATUS[0]}\""),
                                     QStringLiteral(TRAKOLA_CLI_PATH), catalogue});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.readAllStandardOutput(), QByteArray("fin 1\n"));
    EXPECT_TRUE(
        QString::fromUtf8(p.readAllStandardError())
            .contains(QStringLiteral("Erreur d'écriture sur la sortie standard : le programme qui lisait la "
                                     "sortie s'est arrêté")));
}

TEST_F(CliHardening, SkipExistingKnowsAFileByAnyNameOfItsFolderAndEitherUnicodeForm)
{
    // Added through the folder a link leads to, then through the link, and back.
    const QString real = dir.filePath(QStringLiteral("vrai"));
    mp3(real, QStringLiteral("a.mp3"));
    const QString link = dir.filePath(QStringLiteral("lien"));
    // The target is relative, so it is resolved from the link's own folder and leads to the folder
    // beside it.
    ASSERT_EQ(::symlink("vrai", QFile::encodeName(link).constData()), 0);
    // A file named in decomposed form, its row stored composed (a catalogue from another system).
    const QString decomposed = QStringLiteral("e\u0301te\u0301.mp3");
    mp3(dir.filePath(QStringLiteral("nfd")), decomposed);
    // Only the file name is composed. The row and the name on disk look alike but differ in their
    // bytes: each é is one character in the row, and an e followed by U+0301 on disk.
    const QString composedRow =
        dir.filePath(QStringLiteral("nfd/")) + decomposed.normalized(QString::NormalizationForm_C);
    ASSERT_TRUE(SqlProbe(catalogue).exec(
        QStringLiteral("INSERT INTO ListeMP3 (Titre, Nom_Fichier) VALUES ('composé', '%1')")
            .arg(composedRow)));

    // The first pass adds a.mp3. The next two meet it again through the link and through its own
    // folder, and the last meets the row stored in composed form. Skipping everything still counts
    // as success.
    for (const QString &root : {real, link, real, dir.filePath(QStringLiteral("nfd"))})
        EXPECT_EQ(runCli({QStringLiteral("add"), QStringLiteral("--catalogue"), catalogue,
                          QStringLiteral("--skip-existing"), root})
                      .exitCode,
                  0);
    // Two rows in order of insertion: a second spelling of either file would appear as a third.
    EXPECT_EQ(
        SqlProbe(catalogue).column(QStringLiteral("SELECT Nom_Fichier FROM ListeMP3 ORDER BY Compteur")),
        (QStringList{composedRow, real + QStringLiteral("/a.mp3")}));
    // prune finds the file under the other form of its name: the row stays.
    const CliRun pruned = runCli({QStringLiteral("prune"), QStringLiteral("--catalogue"), catalogue});
    EXPECT_EQ(pruned.exitCode, 0) << pruned.err.constData();
    EXPECT_EQ(
        SqlProbe(catalogue).column(QStringLiteral("SELECT Nom_Fichier FROM ListeMP3 ORDER BY Compteur")),
        (QStringList{composedRow, real + QStringLiteral("/a.mp3")}));
}
