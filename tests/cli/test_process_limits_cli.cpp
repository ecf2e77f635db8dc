// trakola-cli under the limits a shell can set: a file-size limit (ulimit -f) that a write crosses,
// and standard streams that the caller closed.
#include "CliRun.h"
#include "GeneratedRows.h"
#include "Mp3Builder.h"
#include "Sqlite3Command.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace
{

// Runs trakola-cli through the shell line script, in the real French locale (strerror included).
CliRun runInShell(const QString &script, const QStringList &args, const QString &workingDirectory)
{
    CliSetup setup;
    setup.shellScript = script;
    setup.realFrenchLocale = true;
    setup.workingDirectory = workingDirectory;
    return runCli(args, setup);
}

// Every entry of a folder, hidden ones included, with its size.
QStringList entriesOf(const QString &folder)
{
    QStringList entries;
    for (const QFileInfo &info : QDir(folder).entryInfoList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        entries << info.fileName() + QLatin1Char(' ') + QString::number(info.size());
    return entries;
}

class ProcessLimitsCli : public CliCatalogueTest
{
protected:
    void SetUp() override
    {
        CliCatalogueTest::SetUp();
        if (frenchLocalePath() == QLatin1String("<none>"))
            GTEST_SKIP() << "no French locale and localedef cannot make one";
        ASSERT_EQ(sql(catalogue, generatedRows(300)), QByteArray());
        music = dir.filePath(QStringLiteral("musique"));
        ASSERT_TRUE(QDir().mkpath(music));
        for (int i = 0; i < 60; ++i)
            ASSERT_TRUE(
                Mp3Builder(4096)
                    .header(0, QByteArray::fromHex("FFFB9064"))
                    .writeTo(music +
                             QStringLiteral("/un nom de fichier assez long pour remplir des pages %1.mp3")
                                 .arg(i)));
        out = dir.filePath(QStringLiteral("sorties"));
        ASSERT_TRUE(QDir().mkpath(out));
        for (const char *name : {"ancien.pdf", "ancien.xlsx", "ancien.mdb"})
            ASSERT_TRUE(
                writeBytes(out + QLatin1Char('/') + QLatin1String(name), "ancien contenu, à garder entier"));
    }

    static bool writeBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }

    QString music, out;
};

} // namespace

TEST_F(ProcessLimitsCli, AWriteThatCrossesTheFileSizeLimitFailsCleanly)
{
    // A tagless file whose new tag block crosses a limit of 20 blocks of 512 bytes.
    const QString tagless = dir.filePath(QStringLiteral("sans-tag.mp3"));
    ASSERT_TRUE(Mp3Builder(10200).header(0, QByteArray::fromHex("FFFB9064")).writeTo(tagless));
    const int catalogueBlocks = int(QFileInfo(catalogue).size() / 512);

    struct Case {
        const char *name;
        int blocks;        // the limit
        QStringList args;  // after trakola-cli
        QString unchanged; // the file that must keep its bytes
        QString folder;    // the folder that must keep its entries
    };
    const std::vector<Case> cases = {
        {"tag", 20, {"tag", "--title", "Nouveau", tagless}, tagless, dir.path()},
        {"export --xlsx",
         8,
         {"export", "--catalogue", catalogue, "--xlsx", out + "/ancien.xlsx"},
         out + "/ancien.xlsx",
         out},
        {"export --copy",
         8,
         {"export", "--catalogue", catalogue, "--copy", out + "/ancien.mdb"},
         out + "/ancien.mdb",
         out},
        {"print --pdf",
         8,
         {"print", "--catalogue", catalogue, "--pdf", out + "/ancien.pdf"},
         out + "/ancien.pdf",
         out},
        {"add", catalogueBlocks, {"add", "--catalogue", catalogue, music}, catalogue, dir.path()},
    };
    for (const Case &c : cases) {
        const QByteArray before = fileBytes(c.unchanged);
        const QStringList entries = entriesOf(c.folder);
        const CliRun r = runInShell(QStringLiteral("ulimit -f %1 && exec \"$0\" \"$@\"").arg(c.blocks),
                                    c.args, dir.path());
        const QString err = QString::fromUtf8(r.err);
        EXPECT_EQ(r.exitCode, 1) << c.name << " (-1: ended by a signal): " << qPrintable(err);
        EXPECT_FALSE(err.trimmed().isEmpty()) << c.name;
        EXPECT_FALSE(err.contains(QStringLiteral("too large"), Qt::CaseInsensitive))
            << c.name << ": " << qPrintable(err);
        EXPECT_EQ(fileBytes(c.unchanged), before) << c.name;
        EXPECT_EQ(entriesOf(c.folder), entries) << c.name << ": something was left behind";
    }
    EXPECT_EQ(sql(catalogue, QStringLiteral("SELECT COUNT(*) FROM ListeMP3")), "300");
}

TEST_F(ProcessLimitsCli, AClosedStandardOutputIsAWriteErrorInFrench)
{
    // Whatever the program opens first (the event loop's descriptor, the catalogue) must not take
    // the number of the closed output and receive the lines meant for it.
    const std::vector<QStringList> cases = {
        {"list", "--catalogue", catalogue},
        {"search", "--catalogue", catalogue, "Titre", "T1"},
        {"scan", music},
        {"info", music + "/un nom de fichier assez long pour remplir des pages 0.mp3"},
        {"--version"},
    };
    const QByteArray catalogueBefore = fileBytes(catalogue);
    for (const QStringList &args : cases) {
        for (const char *script : {"exec \"$0\" \"$@\" >&-", "exec \"$0\" \"$@\" >&- <&-"}) {
            const CliRun r = runInShell(QString::fromLatin1(script), args, dir.path());
            EXPECT_EQ(r.exitCode, 1) << qPrintable(args.join(' ')) << " / " << script;
            EXPECT_TRUE(r.err.endsWith("Erreur d'écriture sur la sortie standard : sortie standard fermée\n"))
                << qPrintable(args.join(' ')) << " / " << script << ": " << r.err.constData();
        }
    }
    EXPECT_EQ(fileBytes(catalogue), catalogueBefore);
}
