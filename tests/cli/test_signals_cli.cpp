// trakola-cli ended by a signal in the middle of writing a file: Ctrl-C (SIGINT), SIGTERM and
// SIGHUP leave no hidden partial file beside the destination, and the file that was there whole.
#include "CliRun.h"
#include "FileBytes.h"
#include "GeneratedRows.h"
#include "Sqlite3Command.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>
#include <QThread>

#include <csignal>

namespace
{

// The hidden entries of a folder (a write's sibling file: ".NAME.XXXXXX").
QStringList hiddenEntries(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
}

class SignalsCli : public CliCatalogueTest
{
protected:
    void SetUp() override
    {
        CliCatalogueTest::SetUp();
        // Enough rows for each command to run for a few seconds after its file is made.
        ASSERT_EQ(sql(catalogue, generatedRows(150000)), QByteArray());
        out = dir.filePath(QStringLiteral("sorties"));
        ASSERT_TRUE(QDir().mkpath(out));
    }

    QString out;
};

} // namespace

TEST_F(SignalsCli, ASignalDuringAWriteLeavesNoPartialFileAndTheOldOneWhole)
{
    const struct {
        const char *command;
        const char *option;
        const char *name;
    } commands[] = {{"export", "--xlsx", "ancien.xlsx"}, {"print", "--pdf", "ancien.pdf"}};
    const struct {
        const char *name;
        int number;
    } endings[] = {{"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
    for (const auto &c : commands) {
        const QString target = out + QLatin1Char('/') + QLatin1String(c.name);
        ASSERT_TRUE(writeBytes(target, "ancien contenu, à garder entier"));
        for (const auto &s : endings) {
            SCOPED_TRACE(std::string(c.command) + " " + s.name);
            const QStringList before = QDir(out).entryList(QDir::Files | QDir::Hidden);
            QProcess p;
            p.setProcessEnvironment(localeEnvironment());
            p.start(QStringLiteral(TRAKOLA_CLI_PATH),
                    {QLatin1String(c.command), QStringLiteral("--catalogue"), catalogue,
                     QLatin1String(c.option), target});
            ASSERT_TRUE(p.waitForStarted(10000));
            // Mid-way: once the hidden file has taken some of the rows.
            const QDeadlineTimer deadline(60000);
            bool writing = false;
            while (!deadline.hasExpired() && p.state() == QProcess::Running) {
                const QStringList hidden = hiddenEntries(out);
                if (!hidden.isEmpty() && QFileInfo(out + QLatin1Char('/') + hidden.first()).size() > 0) {
                    writing = true;
                    break;
                }
                QThread::msleep(5);
            }
            ASSERT_TRUE(writing) << "the command ended before its file was seen";
            ASSERT_EQ(::kill(pid_t(p.processId()), s.number), 0);
            ASSERT_TRUE(p.waitForFinished(30000));
            EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << "ended by the signal, not by its end";
            EXPECT_EQ(hiddenEntries(out), QStringList()) << "a partial file is left";
            EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), before);
            EXPECT_EQ(fileBytes(target), QByteArray("ancien contenu, à garder entier"));
        }
    }
}
