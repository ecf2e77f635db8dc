// kill -9 during "&Ajouter tout": every row the counter showed before the process died is in the
// file. The test runs itself again as a child process that adds files through the real windows and
// kills itself (SIGKILL: no clean-up of any kind) right after the counter was painted; the parent
// then reads the catalogue file the child left behind.

#include "CatalogueWindowFixture.h"
#include "Sqlite3Command.h"

#include <QLabel>
#include <QProcess>
#include <QRegularExpression>

#include <csignal>
#include <cstdio>

namespace
{

constexpr const char *ChildVariable = "TRAKOLA_TEST_KILLED_ADD_CHILD";
constexpr int Files = 3000;
constexpr int KillFrom = 1200; // the first painted count past the first thousand rows

// In the child: after the counter label has painted a progress text "( k / n )" with k at least
// KillFrom, prints k and the program folder, then dies by SIGKILL.
class KillAfterPaint : public QObject
{
public:
    KillAfterPaint(QLabel *counter, QString folder) : m_counter(counter), m_folder(std::move(folder)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_counter || event->type() != QEvent::Paint)
            return false;
        static_cast<QObject *>(m_counter)->event(event); // painted first
        static const QRegularExpression progress(
            QStringLiteral("^Ajout en cours\\.\\.\\. \\( (\\d+) / \\d+ \\)$"));
        const QRegularExpressionMatch m = progress.match(m_counter->text());
        if (m.hasMatch() && m.captured(1).toInt() >= KillFrom) {
            std::printf("shown %d in %s\n", m.captured(1).toInt(), qPrintable(m_folder));
            std::fflush(stdout);
            std::raise(SIGKILL);
        }
        return true;
    }

private:
    QLabel *m_counter;
    QString m_folder;
};

class AddKilled : public CatalogueWindowFixture
{
};

} // namespace

TEST_F(AddKilled, KillNineLosesNoRowTheCounterShowed)
{
    if (qEnvironmentVariableIsSet(ChildVariable)) {
        QStringList names;
        for (int i = 0; i < Files; ++i) {
            const QString name = QStringLiteral("f%1.mp3").arg(i, 5, 10, QLatin1Char('0'));
            makeFile(name, Mp3Builder(4096).header(0, Mpeg1Layer3));
            names.append(name);
        }
        w->addFiles(names, music());
        ASSERT_NE(openBase(), nullptr);
        dir.setAutoRemove(false); // the parent reads the catalogue, then removes the folder
        KillAfterPaint killer(bui->lblCompteur, dir.path());
        bui->lblCompteur->installEventFilter(&killer);
        addAll();
        FAIL() << "the add ended without its counter ever painted past " << KillFrom;
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(ChildVariable, "1");
    env.remove("GTEST_OUTPUT");
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=AddKilled.KillNineLosesNoRowTheCounterShowed")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QRegularExpressionMatch shown =
        QRegularExpression(QStringLiteral("shown (\\d+) in (.+)\n")).match(out);
    ASSERT_TRUE(shown.hasMatch()) << out.toStdString() << child.readAllStandardError().toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    QDir folder(shown.captured(2));
    const QString file = folder.filePath(QStringLiteral("Trakola.mdb"));

    // The file opens whole (sqlite3 plays the interrupted transaction back) and holds at least the
    // rows shown, each once, complete.
    EXPECT_EQ(sql(file, QStringLiteral("PRAGMA integrity_check")), "ok");
    const int stored = sql(file, QStringLiteral("SELECT COUNT(DISTINCT Nom_Fichier) FROM ListeMP3")).toInt();
    EXPECT_GE(stored, shown.captured(1).toInt()) << "rows in the file after the kill";
    EXPECT_EQ(sql(file, QStringLiteral("SELECT COUNT(*) FROM ListeMP3")).toInt(), stored);
    EXPECT_EQ(
        sql(file, QStringLiteral("SELECT COUNT(*) FROM ListeMP3 WHERE Emphasis IS NULL OR Mode IS NULL")),
        "0");
    folder.removeRecursively();
}
