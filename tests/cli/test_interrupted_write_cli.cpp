// The catalogue after a writer stopped in the middle of a commit (killed, or stopped by a full disk
// or a size limit): its journal waits beside it. The reading commands play it back when they may
// write there, and otherwise say why they cannot read.
#include "CliRun.h"
#include "GeneratedRows.h"
#include "Sqlite3Command.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

class InterruptedWriteCli : public CliCatalogueTest
{
protected:
    void SetUp() override
    {
        CliCatalogueTest::SetUp();
        ASSERT_EQ(sql(catalogue, generatedRows(300)), QByteArray());
        pristine = fileBytes(catalogue);
    }

    // A writer changes every title and is killed before its commit, with part of the change in the
    // file already (a cache of two pages spills it): the journal beside the file is hot.
    void interruptAWrite()
    {
        ASSERT_TRUE(writeFile(catalogue, pristine));
        QProcess p;
        p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sqlite3 \"$0\""), catalogue});
        ASSERT_TRUE(p.waitForStarted());
        p.write(
            "PRAGMA cache_size = 2;\nBEGIN;\nUPDATE ListeMP3 SET Titre = Titre || printf('%.200c', 'x');\n"
            ".shell kill -9 $PPID\n");
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_GT(QFileInfo(journal()).size(), 0) << "no journal was left";
        ASSERT_NE(fileBytes(catalogue), pristine) << "the interrupted write reached the file";
    }

    static bool writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

    QString journal() const { return catalogue + QStringLiteral("-journal"); }

    QByteArray pristine;
};

} // namespace

TEST_F(InterruptedWriteCli, ReadersPlayTheJournalBackAndReadTheLastCommittedRows)
{
    const QString out = dir.filePath(QStringLiteral("sortie"));
    const std::vector<QStringList> cases = {
        {"list", "--catalogue", catalogue},
        {"search", "--catalogue", catalogue, "Titre", "T1"},
        {"export", "--catalogue", catalogue, "--xlsx", out + ".xlsx"},
        {"export", "--catalogue", catalogue, "--copy", out + ".mdb"},
        {"print", "--catalogue", catalogue, "--pdf", out + ".pdf"},
    };
    for (const QStringList &args : cases) {
        interruptAWrite();
        const CliRun r = runCli(args);
        const QString what = args.join(QLatin1Char(' '));
        EXPECT_EQ(r.exitCode, 0) << qPrintable(what) << ": " << r.err.constData();
        EXPECT_FALSE(QFile::exists(journal())) << qPrintable(what);
        EXPECT_EQ(
            sql(catalogue, QStringLiteral("SELECT COUNT(*) || ' ' || MAX(LENGTH(Titre)) FROM ListeMP3")),
            "300 4")
            << qPrintable(what) << ": the titles as last committed";
        if (args.first() == QLatin1String("list")) {
            EXPECT_EQ(outputLines(r.out).size(), 300);
        }
    }
    EXPECT_EQ(sql(out + QStringLiteral(".mdb"),
                  QStringLiteral("SELECT COUNT(*) || ' ' || MAX(LENGTH(Titre)) FROM ListeMP3")),
              "300 4")
        << "the copy holds the committed rows";
}

TEST_F(InterruptedWriteCli, AReaderThatMayNotWriteThereSaysWhy)
{
    interruptAWrite();
    ::chmod(QFile::encodeName(catalogue).constData(), 0644);
    // Run by the unprivileged user (the superuser may write anywhere) in a folder it cannot write.
    const CliRun refused =
        runCliAsOrdinaryUser({QStringLiteral("list"), QStringLiteral("--catalogue"), catalogue}, dir.path());
    const QString err = QString::fromUtf8(refused.err);
    const int exitCode = refused.exitCode;
    if (exitCode < 0)
        GTEST_SKIP() << "cannot switch to an ordinary user";
    EXPECT_EQ(exitCode, 1) << qPrintable(err);
    EXPECT_TRUE(err.contains(QStringLiteral("un enregistrement a été interrompu"))) << qPrintable(err);
    EXPECT_FALSE(err.contains(QStringLiteral("lecture seule"))) << qPrintable(err);
    EXPECT_TRUE(QFile::exists(journal())) << "left for a reader that may write there";

    // One that may write there plays it back.
    const CliRun r = runCli({QStringLiteral("list"), QStringLiteral("--catalogue"), catalogue});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_EQ(outputLines(r.out).size(), 300);
}
