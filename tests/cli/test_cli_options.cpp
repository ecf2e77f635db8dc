// What every trakola-cli command does with its arguments: --help, usage errors said in French
// (unknown option, missing value, value given to a flag), "--" before a name that starts with
// "-", and a standard output that refuses the writes.
#include "CliRun.h"
#include "Mp3Builder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace
{

// Runs the command-line program with argument lists and checks its exit code, standard output and
// standard error. Most tests are tables: a loop hands one row after another to runCli, or to the
// fixture's inDir when names must be relative to the test folder, and joined() puts the failing
// row's arguments into the message. Exit code 0 means success here, 2 a usage error and 1 a
// failure during the work itself. Some rows read a catalogue that an earlier run filled, so the
// order of those runs matters.
std::string joined(const QStringList &args)
{
    return args.join(QLatin1Char(' ')).toStdString();
}

class CliOptions : public CliCatalogueTest
{
protected:
    void SetUp() override
    {
        // GoogleTest calls the most derived SetUp, so the base one runs only because it is called
        // here.
        CliCatalogueTest::SetUp();
        // A folder and a file whose names start with "-", as a user may have them.
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("-musique")));
        // The folder made just above must exist before the file is written. The size of 4096 is
        // checked again as "Taille octets" in the "--" test.
        ASSERT_TRUE(Mp3Builder(4096)
                        .header(0, QByteArray("\xFF\xFB\x90\x64", 4))
                        .writeTo(dir.filePath("-musique/-a.mp3")));
    }

    // Runs with the test folder as working directory, so that an argument can be the bare
    // "-musique". An absolute path would start with "/" and could not be mistaken for an option.
    CliRun inDir(const QStringList &args) const
    {
        CliSetup setup;
        setup.workingDirectory = dir.path();
        return runCli(args, setup);
    }
};

} // namespace

TEST_F(CliOptions, HelpOnEveryCommandPrintsItsUsageOnStandardOutput)
{
    // Both spellings are tried, and the last row puts --help after a positional argument: help
    // still wins and the exit code stays 0.
    const std::vector<QStringList> cases = {
        {"info", "--help"},   {"scan", "--help"}, {"add", "--help"}, {"list", "--help"},
        {"search", "--help"}, {"info", "-h"},     {"search", "-h"},  {"add", "/x", "--help"},
    };
    for (const QStringList &args : cases) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.exitCode, 0) << joined(args);
        // The space after the command name makes the match cover the whole word, so a longer name
        // with the same beginning would fail.
        EXPECT_TRUE(r.out.startsWith("Utilisation : trakola-cli " + args.first().toUtf8() + " "))
            << r.out.constData();
        EXPECT_TRUE(r.err.isEmpty()) << joined(args) << ": " << r.err.constData();
    }
    // The global help still lists every command.
    const CliRun r = runCli({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    for (const char *command : {"info", "scan", "add", "list", "search"})
        EXPECT_TRUE(r.out.contains(QByteArray("\n  ") + command + " ")) << command;
}

TEST_F(CliOptions, UsageErrorsAreSaidInFrenchBeforeTheUsage)
{
    struct Case {
        QStringList args;
        const char *message;
    };
    // Three kinds of mistake, then a stray argument. "--catalog=f" is reported as "--catalog",
    // without the value, and is not accepted as a short form of --catalogue. In "--json --tri
    // Titre" the unknown option is what gets named, not the word after it.
    const Case cases[] = {
        {{"info", "a.mp3", "--files-from"}, "Valeur manquante après --files-from\n"},
        {{"add", "/x", "--catalogue"}, "Valeur manquante après --catalogue\n"},
        {{"add", "--archive"}, "Valeur manquante après --archive\n"},
        {{"list", "--sort"}, "Valeur manquante après --sort\n"},
        {{"search", "Titre", "a", "--catalogue"}, "Valeur manquante après --catalogue\n"},
        {{"info", "--jsn", "a.mp3"}, "Option inconnue : --jsn\n"},
        {{"scan", "-x", "/x"}, "Option inconnue : -x\n"},
        {{"add", "--catalog=f", "/x"}, "Option inconnue : --catalog\n"},
        {{"list", "--json", "--tri", "Titre"}, "Option inconnue : --tri\n"},
        {{"search", "Titre", "a", "--jason"}, "Option inconnue : --jason\n"},
        {{"list", "--json=oui"}, "L'option --json ne prend pas de valeur\n"},
        {{"scan", "--folders=1", "/x"}, "L'option --folders ne prend pas de valeur\n"},
        {{"list", "x"}, "Argument inconnu : x\n"},
    };
    for (const Case &c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2) << joined(c.args);
        EXPECT_TRUE(r.out.isEmpty()) << joined(c.args);
        const QByteArray usage = "Utilisation : trakola-cli " + c.args.first().toUtf8() + " ";
        // Each message ends with a newline, so this also requires the usage to follow on the very
        // next line.
        EXPECT_TRUE(r.err.startsWith(QByteArray(c.message) + usage))
            << joined(c.args) << ": " << r.err.constData();
    }
}

TEST_F(CliOptions, DoubleDashMakesANameStartingWithADashAnArgument)
{
    struct Case {
        QStringList args;
        const char *inOutput;
    };
    // The rows depend on their order: the search finds "-a" because the add row before it stored
    // that name, without folder or extension, in Trakola.mdb.
    const Case cases[] = {
        {{"info", "--", "-musique/-a.mp3"},
         "Chemin : -musique/-a.mp3\nTaille : 0 Mo\nTaille octets : 4096\n"},
        {{"scan", "--", "-musique"}, "/-musique/-a.mp3\n"},
        {{"add", "--catalogue", "Trakola.mdb", "--name-only", "--no-extension", "--", "-musique"},
         "1 MP3 ajouté au catalogue"},
        {{"search", "--catalogue", "Trakola.mdb", "--", "Nom_Fichier", "-a"}, "\t-a\t"},
    };
    for (const Case &c : cases) {
        const CliRun r = inDir(c.args);
        EXPECT_EQ(r.exitCode, 0) << joined(c.args) << ": " << r.err.constData();
        EXPECT_TRUE(r.out.contains(c.inOutput)) << joined(c.args) << ": " << r.out.constData();

        // Without "--" the same name is taken for an option.
        QStringList withoutEnd = c.args;
        // removeOne takes out the first element equal to "--" and leaves "--catalogue" and the
        // like alone. The first dashed name is then read as an option, hence exit code 2.
        withoutEnd.removeOne(QStringLiteral("--"));
        const CliRun refused = inDir(withoutEnd);
        EXPECT_EQ(refused.exitCode, 2) << joined(withoutEnd);
        EXPECT_TRUE(refused.err.startsWith("Option inconnue : -"))
            << joined(withoutEnd) << ": " << refused.err.constData();
    }
}

TEST_F(CliOptions, AWriteRefusedByStandardOutputEndsWithExitCodeOne)
{
    // On Linux, a write to /dev/full fails with "no space left on device", which gives a
    // repeatable output error.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full on this machine";
    // Fills the catalogue while output still works. With no row stored, list and search would have
    // no rows to write in the table below.
    ASSERT_EQ(inDir({"add", "--catalogue", "Trakola.mdb", "--", "-musique"}).exitCode, 0);

    const std::vector<QStringList> cases = {
        {"info", "--", "-musique/-a.mp3"},
        {"info", "--json", "--", "-musique/-a.mp3"},
        {"scan", "--", "-musique"},
        {"scan", "--folders", "--", "-musique"},
        {"list", "--catalogue", "Trakola.mdb"},
        {"list", "--json", "--catalogue", "Trakola.mdb"},
        {"search", "--catalogue", "Trakola.mdb", "Nom_Fichier", "*"},
        {"add", "--catalogue", "Trakola.mdb", "--",
         "-musique"}, // the row is stored, the summary is not written
        {"--help"},
        {"--version"},
        {"list", "--help"},
    };
    CliSetup full;
    full.workingDirectory = dir.path();
    full.standardOutputFile = QStringLiteral("/dev/full");
    for (const QStringList &args : cases) {
        const CliRun r = runCli(args, full);
        EXPECT_EQ(r.exitCode, 1) << joined(args);
        // Compares the end of standard error, so a command may write other lines there before this
        // one.
        EXPECT_TRUE(
            r.err.endsWith("Erreur d'écriture sur la sortie standard : plus de place sur le périphérique\n"))
            << joined(args) << ": " << r.err.constData();
    }
}

TEST_F(CliOptions, AFileThatFailsIsNamedFirstWithoutTheProgramsName)
{
    // One form for every command's error lines: the text itself, as the windows show it; a file
    // that fails starts its line with its own name.
    const QString missing = dir.filePath("absent.mp3");
    const std::vector<QStringList> cases = {
        {"info", missing},
        {"tag", "--title", "T", missing},
        {"attrib", "+r", missing},
        {"info", "--files-from", dir.filePath("absent.txt")},
        {"scan", dir.filePath("absent")},
    };
    for (const QStringList &args : cases) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.exitCode, 1) << joined(args);
        EXPECT_FALSE(r.err.isEmpty()) << joined(args);
        // The split leaves an empty last element after the final newline, which passes. The check
        // above that standard error is not empty keeps a silent failure from passing too.
        for (const QByteArray &line : r.err.split('\n'))
            EXPECT_FALSE(line.startsWith("trakola-cli")) << joined(args) << ": " << r.err.constData();
    }
    // The second run, in the failure message, takes place only when the expectation fails.
    EXPECT_TRUE(runCli({"info", missing}).err.startsWith(missing.toUtf8() + " : "))
        << runCli({"info", missing}).err.constData();
}
