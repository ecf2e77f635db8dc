// trakola-cli tag and attrib on real files: what they write reads back through info, and a file
// they cannot change is left byte for byte as it was.
#include "CliRun.h"
#include "Mp3Builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{

// Builds small MP3 files in a temporary folder of the test's own and reads them back through the
// info command, so what tag wrote is checked by way of a second run of the program.
class TagAttribCli : public ::testing::Test
{
protected:
    // A file of size bytes with a first frame, and a tag block when tagged.
    QString file(const QString &name, int size = 8000, bool tagged = true)
    {
        Mp3Builder b(size);
        b.header(0, QByteArray::fromHex("FFFB9064"));
        if (tagged) {
            Id3v1Fields t;
            t.title = "Ancien";
            t.artist = "Quelqu'un";
            t.year = "1999";
            // Reads back as "Rock", which the first tag case relies on to show that changing the
            // title leaves the genre alone.
            t.genre = 17;
            b.id3v1(t);
        }
        const QString path = dir.filePath(name);
        // The ASSERT macros return without a value and so cannot be used in a method that returns
        // a path; a failed write is recorded and the test goes on.
        EXPECT_TRUE(b.writeTo(path));
        return path;
    }
    // "Key : value" lines of trakola-cli info for one file.
    QMap<QString, QString> info(const QString &path)
    {
        QMap<QString, QString> fields;
        const CliRun r = runCli({QStringLiteral("info"), path});
        for (const QString &line : QString::fromUtf8(r.out).split(QLatin1Char('\n'))) {
            // Cuts at the first separator only, so a value may itself contain " : ". For "Titre :
            // Ancien" sep is 5, the key is the first 5 characters and the value starts at 8. Lines
            // without a separator are skipped, and a repeated key keeps its last value.
            const qsizetype sep = line.indexOf(QStringLiteral(" : "));
            if (sep > 0)
                fields.insert(line.left(sep), line.mid(sep + 3));
        }
        return fields;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(TagAttribCli, TagOptionsFollowTheEditorsRules)
{
    struct Case {
        QStringList options;
        QMap<QString, QString> expected; // info fields after the write
    };
    // The expectations show the rules: a character outside the tag's character set becomes "?", a
    // title of 31 characters is cut to 30, and a year of three digits is kept as typed. A genre
    // may be given by name, whatever its case and with a space for the hyphen, or by number. An
    // empty text clears its field, and fields not named on the command line keep their old value.
    const std::vector<Case> cases = {
        {{"--title", "Été à l'œil"}, {{"Titre", "Été à l'œil"}, {"Artiste", "Quelqu'un"}, {"Genre", "Rock"}}},
        {{"--title", "☃ neige"}, {{"Titre", "? neige"}}},
        {{"--title", "1234567890123456789012345678901"}, {{"Titre", "123456789012345678901234567890"}}},
        {{"--year", "201"}, {{"Année", "201"}, {"Titre", "Ancien"}}},
        {{"--genre", "HIP-HOP"}, {{"Genre", "Hip -Hop"}, {"N° de genre", "7"}}},
        {{"--genre", "techno industrial"}, {{"Genre", "Techno-Industrial"}}},
        {{"--genre", "32"}, {{"Genre", "Classical"}}},
        {{"--artist", "", "--comment", "note"},
         {{"Artiste", ""}, {"Commentaire", "note"}, {"Titre", "Ancien"}}},
    };
    for (const Case &c : cases) {
        const QString path = file(QStringLiteral("a.mp3"));
        const CliRun r = runCli(QStringList{QStringLiteral("tag")} + c.options + QStringList{path});
        EXPECT_EQ(r.exitCode, 0) << qPrintable(c.options.join(' ')) << ": " << r.err.constData();
        const QMap<QString, QString> now = info(path);
        for (auto it = c.expected.begin(); it != c.expected.end(); ++it)
            EXPECT_EQ(now.value(it.key()), it.value()) << qPrintable(c.options.join(' ') + " / " + it.key());
        // A second block appended after the old one would give 8128 bytes.
        EXPECT_EQ(QFileInfo(path).size(), 8000) << "the block is rewritten in place";
        QFile::remove(path);
    }

    // An unknown genre is a usage error naming the closest ones; nothing is written.
    const QString path = file(QStringLiteral("b.mp3"));
    // Taken before the run, so the comparison at the end covers the whole file and not just its
    // tag.
    const QByteArray before = fileBytes(path);
    const CliRun r = runCli({QStringLiteral("tag"), QStringLiteral("--genre"), QStringLiteral("rok"), path});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(
        QString::fromUtf8(r.err).contains(QStringLiteral("Genre inconnu : « rok ». Les plus proches : Rock")))
        << r.err.constData();
    EXPECT_EQ(fileBytes(path), before);
}

TEST_F(TagAttribCli, FilesWithoutATagShortReadOnlyOrFailingMidway)
{
    // Each file meets a different outcome in a single run: one without a tag that can take a
    // block, one shorter than the 128 bytes of a block, one read-only and one that does not exist.
    const QString tagless = file(QStringLiteral("sans-tag.mp3"), 5000, false);
    const QString tiny = file(QStringLiteral("minuscule.mp3"), 100, false);
    const QString readOnly = file(QStringLiteral("lecture-seule.mp3"));
    const QString missing = dir.filePath(QStringLiteral("absent.mp3"));
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const QByteArray tagless0 = fileBytes(tagless), tiny0 = fileBytes(tiny), readOnly0 = fileBytes(readOnly);

    // The file that can be written comes first and three that cannot follow; the exit code is 1
    // for the run as a whole even though the first file was changed.
    const CliRun r = runCli({QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Neuf"),
                             tagless, tiny, readOnly, missing});
    EXPECT_EQ(r.exitCode, 1);
    const QString err = QString::fromUtf8(r.err);
    // The tagless file gained a block after its audio, the others are as they were.
    EXPECT_EQ(fileBytes(tagless).left(5000), tagless0);
    // 5000 bytes of audio plus a new block of 128.
    EXPECT_EQ(QFileInfo(tagless).size(), 5128);
    const QMap<QString, QString> now = info(tagless);
    EXPECT_EQ(now.value("Titre"), "Neuf");
    // No genre was given for the new block, and it reads back as this one.
    EXPECT_EQ(now.value("Genre"), "Other");
    EXPECT_EQ(fileBytes(tiny), tiny0);
    EXPECT_EQ(fileBytes(readOnly), readOnly0);
    EXPECT_TRUE(err.contains(tiny + QStringLiteral(" : fichier de moins de 128 octets"))) << qPrintable(err);
    EXPECT_TRUE(
        err.contains(readOnly + QStringLiteral(" : Impossible de modifier un fichier en lecture seule, "
                                               "Décochez l'attribut correspondant puis recommencez.")))
        << qPrintable(err);
    EXPECT_TRUE(err.contains(missing + QStringLiteral(" : fichier introuvable"))) << qPrintable(err);
    // The count covers tiny, readOnly and missing; the file that does not exist is counted with
    // the others.
    EXPECT_TRUE(err.contains(QStringLiteral("3 fichiers n'ont pas été modifiés."))) << qPrintable(err);

    // A write that the system stops halfway (the file-size limit, 20 blocks of 512 bytes, falls
    // inside the new block): the file is cut back to what it was.
    const QString nearLimit = file(QStringLiteral("limite.mp3"), 10200, false);
    const QByteArray nearLimit0 = fileBytes(nearLimit);
    QProcess p;
    // The limit is 20 × 512 = 10240 bytes and the file has 10200, so only 40 of the block's 128
    // bytes fit. Ignoring XFSZ, which carries over exec, makes the write past the limit return an
    // error instead of ending the program, which can then undo its work. The shell receives the
    // program as $0 and the file as $1.
    p.start(QStringLiteral("sh"),
            {QStringLiteral("-c"),
             QStringLiteral("trap '' XFSZ; ulimit -f 20; exec \"$0\" tag --title x \"$1\""),
             QStringLiteral(TRAKOLA_CLI_PATH), nearLimit});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 1) << p.readAllStandardError().constData();
    EXPECT_EQ(fileBytes(nearLimit), nearLimit0);
}

// A disk that fails every write after the first 60 bytes (and, for the append, the cut back too):
// the rollback fails as well, and tag says the file may be damaged and how to mend it, never that
// it was left as it was.
TEST_F(TagAttribCli, ARollbackThatFailsTooIsToldWithTheWayToMendTheFile)
{
    struct Case {
        const char *name;
        bool tagged;
        bool cutFails;
        const char *says;
    };
    // With an old block the new one is written over it, so undoing means writing again, which the
    // spent budget refuses. Without one the block is appended, so undoing means shortening the
    // file, which is made to fail by its own switch.
    const Case cases[] = {
        {"over the old block", true, false,
         "son ancien bloc ID3v1 n'a pas pu être remis : les 128 derniers octets"},
        {"appended", false, true, "le fichier n'a pas pu être ramené à sa taille d'avant (%1 octets)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = file(QStringLiteral("disque.mp3"), 6000, c.tagged);
        // Measured before the run, because the message must quote the size the file had before the
        // attempt.
        const qint64 size = QFileInfo(path).size();
        CliSetup setup;
        // The variables are set only for the program that exec starts, so the test process keeps a
        // working disk. A budget of 60 bytes ends inside the 128-byte block.
        setup.shellScript = QStringLiteral("TRAKOLA_TEST_PWRITE_BUDGET=60 TRAKOLA_TEST_FTRUNCATE_FAILS=%1 "
                                           "LD_PRELOAD=\"%2\" exec \"$0\" \"$@\"")
                                .arg(c.cutFails ? 1 : 0)
                                .arg(QStringLiteral(TRAKOLA_FAILING_DISK));
        const CliRun r =
            runCli({QStringLiteral("tag"), QStringLiteral("--title"), QStringLiteral("Neuf"), path}, setup);
        EXPECT_EQ(r.exitCode, 1);
        const QString err = QString::fromUtf8(r.err);
        EXPECT_TRUE(
            err.contains(QStringLiteral("%1 : Le tag de « %1 » n'a pas pu être écrit, et ").arg(path)))
            << qPrintable(err);
        // Only the "appended" text has a %1 to fill with the size; the other is left as it is by
        // arg.
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says).arg(size))) << qPrintable(err);
        EXPECT_TRUE(err.contains(QStringLiteral("1 fichier est peut-être endommagé."))) << qPrintable(err);
        EXPECT_FALSE(err.contains(QStringLiteral("n'a pas été modifié"))) << qPrintable(err);
        // Writing over the old block leaves the length at 6000, while the append that cannot be
        // cut back leaves 6060.
        EXPECT_EQ(QFileInfo(path).size(), c.tagged ? size : size + 60) << "the disk let 60 bytes through";
    }
}

TEST_F(TagAttribCli, AttributesRoundTrip)
{
    const QString a = file(QStringLiteral("a.mp3")), b = file(QStringLiteral("b.mp3"));
    // Runs of white space, line ends included, are reduced to one space, so the expected JSON can
    // be written on one line whatever the layout of the output.
    auto shown = [](const QString &path) {
        const CliRun r = runCli({QStringLiteral("attrib"), QStringLiteral("--json"), path});
        return QString::fromUtf8(r.out).simplified();
    };
    auto json = [](const QString &path, bool r, bool h, bool ar, bool s) {
        auto word = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
        // The attributes under info's keys, the panel's captions under "display".
        return QStringLiteral("[ {\"path\": \"%1\", \"attributes\": {\"read_only\": %2, \"hidden\": %3, "
                              "\"archive\": %4, \"system\": %5}, \"display\": {\"Chemin\": \"%1\", "
                              "\"Lecture seule\": %2, \"Caché\": %3, \"Archive\": %4, \"Système\": %5}} ]")
            .arg(path, word(r), word(h), word(ar), word(s));
    };
    EXPECT_EQ(shown(a), json(a, false, false, false, false));
    CliRun r = runCli({QStringLiteral("attrib"), QStringLiteral("+h"), QStringLiteral("+a"), a, b});
    // Only this message skips the test; another failure falls through to the exit code check
    // below.
    if (r.exitCode != 0 && QString::fromUtf8(r.err).contains(QStringLiteral("ne garde pas les attributs")))
        GTEST_SKIP() << "this file system keeps no extended attributes";
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(shown(a), json(a, false, true, true, false));
    EXPECT_EQ(shown(b), json(b, false, true, true, false));
    // Archive is not named here and must keep the value set by the previous command.
    r = runCli(
        {QStringLiteral("attrib"), QStringLiteral("+r"), QStringLiteral("-h"), QStringLiteral("+s"), a});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(shown(a), json(a, true, false, true, true));
    // Read-only is also visible to other programs: no one has write permission any more.
    EXPECT_EQ(QFileInfo(a).permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);

    // The text form as the attribute panel shows it, and a missing file among good ones.
    r = runCli({QStringLiteral("attrib"), a, dir.filePath(QStringLiteral("absent.mp3"))});
    // The missing file makes the exit code 1 but does not hold back the block of the good one,
    // which is all that standard output contains.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out,
              (QStringLiteral("Chemin : ") + a +
               QStringLiteral("\nLecture seule : Vrai\nCaché : Faux\nArchive : Vrai\nSystème : Vrai\n"))
                  .toUtf8());
    // Read-only is lifted in the same command as the other changes, and the file ends up showing
    // what it did at the start.
    r = runCli(
        {QStringLiteral("attrib"), QStringLiteral("-r"), QStringLiteral("-a"), QStringLiteral("-s"), a});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(shown(a), json(a, false, false, false, false));
}
