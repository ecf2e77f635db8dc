// Single instance: the lock itself, and two real trakola processes.

#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>
#include <sys/file.h>
#include <unistd.h>

// Checks the lock object first inside the test process, then the built program as separate
// processes when TRAKOLA_EXE is defined. The process tests share a fixture that gives the children
// a private temporary folder, so their lock file is apart from that of a copy the user has open. A
// child counts as started only once the lock file carries its process id. The tests then look at
// exit codes, error output and the state of the processes.
TEST(SingleInstanceLock, SecondHolderIsRefusedUntilTheFirstEnds)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath("trakola.lock");
    auto first = std::make_unique<SingleInstance>(path);
    ASSERT_TRUE(first->tryAcquire());
    EXPECT_TRUE(first->tryAcquire()) << "asking again keeps the lock";
    SingleInstance second(path);
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_FALSE(second.isHeld());
    // Destroying the first holder frees the lock, and the same second object that was refused can
    // then take it.
    first.reset();
    EXPECT_TRUE(second.tryAcquire());
}

TEST(SingleInstanceLock, AFolderThatRefusesTheLockFileGivesWayToTheCacheFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to "".
    // The end of the test relies on that difference to put back the exact earlier state.
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(tmp.filePath("cache")));
    // A plain file where the folder should be: no lock file can be made there, whoever runs the test.
    QFile plain(tmp.filePath("not-a-folder"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString refused = tmp.filePath("not-a-folder/trakola.lock");
    {
        // The inner block destroys both lock objects while XDG_CACHE_HOME still points into the
        // temporary folder. The variable is restored only after that.
        auto first = std::make_unique<SingleInstance>(refused);
        EXPECT_TRUE(first->tryAcquire()) << "a refused folder is not another running copy";
        EXPECT_TRUE(QFileInfo::exists(tmp.filePath("cache/trakola.lock")));
        // The second object gets the same refused path, so it must reach the same fallback file to
        // notice the first.
        SingleInstance second(refused);
        EXPECT_FALSE(second.tryAcquire()) << "the second copy meets the first one's lock in the cache folder";
    }
    if (oldCache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", oldCache);
}

TEST(SingleInstanceLock, TheLockBesideTheCatalogueRefusesACopyWithAnotherTemporaryFolder)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QDir(tmp.path()).mkpath("tmp1");
    QDir(tmp.path()).mkpath("tmp2");
    QDir(tmp.path()).mkpath("program");
    const QString catalogueLock = SingleInstance::catalogueLockPath(tmp.filePath("program"));
    EXPECT_EQ(catalogueLock, tmp.filePath("program/Trakola.mdb.lock"));
    auto first = std::make_unique<SingleInstance>(tmp.filePath("tmp1/trakola.lock"), catalogueLock);
    ASSERT_TRUE(first->tryAcquire());
    EXPECT_TRUE(first->holdsCatalogue());

    SingleInstance second(tmp.filePath("tmp2/trakola.lock"), catalogueLock);
    EXPECT_FALSE(second.tryAcquire());
    EXPECT_FALSE(second.isHeld()) << "a refused copy keeps no lock";
    {
        SingleInstance third(tmp.filePath("tmp2/trakola.lock"));
        EXPECT_TRUE(third.tryAcquire()) << "the refused copy left its own temporary folder's lock free";
    }

    first.reset();
    EXPECT_TRUE(second.tryAcquire());
    EXPECT_TRUE(second.holdsCatalogue());
}

TEST(SingleInstanceLock, AProgramFolderThatRefusesTheLockFileIsNoOtherCopy)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A plain file where the program folder should be: no lock file can be made there.
    QFile plain(tmp.filePath("not-a-folder"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    SingleInstance instance(tmp.filePath("trakola.lock"),
                            SingleInstance::catalogueLockPath(tmp.filePath("not-a-folder")));
    EXPECT_TRUE(instance.tryAcquire());
    EXPECT_TRUE(instance.isHeld());
    EXPECT_FALSE(instance.holdsCatalogue());
}

// A copy killed between creating a lock file and writing it leaves a file that names no process
// (empty or cut short): the next start takes it over, the user's lock as the catalogue's, unless a
// live process holds it (a copy writing it at that very moment keeps the file's own lock).
TEST(SingleInstanceLock, ALockFileThatNamesNoProcessIsTakenOverUnlessHeld)
{
    struct Case {
        const char *name;
        QByteArray content;
        bool catalogue; // the lock beside the catalogue, else the user's
        bool held;      // a live process holds the file's own lock
        bool taken;
    };
    const Case cases[] = {
        {"empty user lock", "", false, false, true},
        {"empty catalogue lock", "", true, false, true},
        {"user lock cut short", "12", false, false, true},
        {"catalogue lock cut short", "1234\ntrak", true, false, true},
        {"empty user lock being written", "", false, true, false},
        {"empty catalogue lock being written", "", true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir tmp;
        const QString user = tmp.filePath("trakola.lock");
        const QString catalogue = tmp.filePath("Trakola.mdb.lock");
        const QString left = c.catalogue ? catalogue : user;
        QFile file(left);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.content), c.content.size());
        ASSERT_TRUE(file.flush());
        if (c.held) {
            ASSERT_EQ(::flock(file.handle(), LOCK_EX | LOCK_NB), 0);
        }
        SingleInstance instance(user, catalogue);
        EXPECT_EQ(instance.tryAcquire(), c.taken);
        EXPECT_EQ(instance.isHeld(), c.taken);
        EXPECT_EQ(instance.holdsCatalogue(), c.taken);
        file.close(); // the live holder ends
        if (c.taken) {
            SingleInstance second(user, catalogue);
            EXPECT_FALSE(second.tryAcquire()) << "the lock taken over is held";
        }
    }
}

TEST(SingleInstanceLock, LockPathIsPerUserInTheTemporaryFolder)
{
    const QString path = SingleInstance::lockFilePath();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(path.endsWith(QStringLiteral("trakola-%1.lock").arg(::getuid())));
}

#ifdef TRAKOLA_EXE
namespace
{
class Programs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        QDir(tmp.path()).mkpath("program");
        env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("TMPDIR", tmp.path());
        env.insert("TRAKOLA_DIR", tmp.filePath("program"));
        env.insert("TRAKOLA_AUTO_ANSWER", "1");
    }
    void TearDown() override
    {
        for (auto &p : processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    QProcess *start() { return start(env); }
    QProcess *start(const QProcessEnvironment &environment)
    {
        processes.push_back(std::make_unique<QProcess>());
        QProcess *p = processes.back().get();
        p->setProcessEnvironment(environment);
        p->start(QStringLiteral(TRAKOLA_EXE), {});
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    QString lockFile() const { return tmp.filePath(QStringLiteral("trakola-%1.lock").arg(::getuid())); }
    QString catalogueLockFile() const { return tmp.filePath(QStringLiteral("program/Trakola.mdb.lock")); }
    // The fixture's environment with a temporary folder of its own (made under tmp).
    QProcessEnvironment withTemporaryFolder(const QString &name) const
    {
        QDir(tmp.path()).mkpath(name);
        QProcessEnvironment other = env;
        other.insert("TMPDIR", tmp.filePath(name));
        return other;
    }
    // Waits until the lock file names this process as its holder.
    bool waitForHolder(QProcess *p) { return waitForHolder(p, lockFile()); }
    bool waitForHolder(QProcess *p, const QString &lock)
    {
        bool holder = false;
        (void)QTest::qWaitFor( // ends early, with holder false, when the process has ended
            [&] {
                QFile f(lock);
                holder = f.open(QIODevice::ReadOnly) && f.readLine().trimmed().toLongLong() == p->processId();
                return holder || p->state() == QProcess::NotRunning;
            },
            20000);
        return holder;
    }

    QTemporaryDir tmp;
    QProcessEnvironment env;
    std::vector<std::unique_ptr<QProcess>> processes;
};
} // namespace

TEST_F(Programs, SecondInstanceShowsTheRefusalAndEndsTheFirstRunsOn)
{
    QProcess *first = start();
    ASSERT_TRUE(waitForHolder(first)) << first->readAllStandardError().toStdString();

    QProcess *second = start();
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_NE(second->exitCode(), 0);
    const QString err = QString::fromUtf8(second->readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("[critical] Trakola - Erreur de chargement...\n"
                                            "Impossible de lancer Trakola car il est déjà ouvert\r\n"
                                            "vérifiez qu'il n'est pas réduit dans la barre des tâches\r\n"
                                            "près de l'horloge.\n")))
        << err.toStdString();

    // The running instance is untouched: it still holds its lock, so a third copy started after
    // the refusal is refused the same way (a lock whose holder ended would let it run).
    QProcess *third = start();
    ASSERT_TRUE(third->waitForFinished(20000)) << "the third copy runs: the first one let its lock go";
    EXPECT_NE(third->exitCode(), 0);
    EXPECT_TRUE(
        QString::fromUtf8(third->readAllStandardError()).contains(QStringLiteral("Erreur de chargement")));
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(waitForHolder(first));
    EXPECT_FALSE(
        QString::fromUtf8(first->readAllStandardError()).contains(QStringLiteral("Erreur de chargement")))
        << "the first instance showed no box";
}

// Two copies with different temporary folders (so different per-user locks) on one catalogue: the
// lock beside the catalogue refuses the second with the same box, also when it reaches the program
// folder through a symbolic link. On another catalogue a copy with its own temporary folder runs.
TEST_F(Programs, ASecondCopyWithAnotherTemporaryFolderIsRefusedTheSameCatalogue)
{
    const QString refusal = QStringLiteral("[critical] Trakola - Erreur de chargement...\n"
                                           "Impossible de lancer Trakola car il est déjà ouvert\r\n"
                                           "vérifiez qu'il n'est pas réduit dans la barre des tâches\r\n"
                                           "près de l'horloge.\n");
    QProcess *first = start();
    ASSERT_TRUE(waitForHolder(first)) << first->readAllStandardError().toStdString();
    ASSERT_TRUE(waitForHolder(first, catalogueLockFile()));

    ASSERT_TRUE(QFile::link(tmp.filePath("program"), tmp.filePath("linked")));
    QProcessEnvironment linked = withTemporaryFolder("tmp3");
    linked.insert("TRAKOLA_DIR", tmp.filePath("linked"));
    for (const QProcessEnvironment &other : {withTemporaryFolder("tmp2"), linked}) {
        SCOPED_TRACE(other.value("TRAKOLA_DIR").toStdString());
        QProcess *second = start(other);
        ASSERT_TRUE(second->waitForFinished(20000));
        EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
        EXPECT_NE(second->exitCode(), 0);
        const QString err = QString::fromUtf8(second->readAllStandardError());
        EXPECT_TRUE(err.contains(refusal)) << err.toStdString();
        EXPECT_FALSE(QFile::exists(QDir(other.value("TMPDIR")).filePath(QFileInfo(lockFile()).fileName())))
            << "the refused copy leaves no lock in its temporary folder";
    }
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(waitForHolder(first, catalogueLockFile()));

    QProcessEnvironment elsewhere = withTemporaryFolder("tmp4");
    QDir(tmp.path()).mkpath("program2");
    elsewhere.insert("TRAKOLA_DIR", tmp.filePath("program2"));
    QProcess *other = start(elsewhere);
    EXPECT_TRUE(waitForHolder(other, tmp.filePath("program2/Trakola.mdb.lock")))
        << other->readAllStandardError().toStdString();
    EXPECT_EQ(other->state(), QProcess::Running);
}

TEST_F(Programs, LockOfAKilledInstanceIsTakenOver)
{
    QProcess *first = start();
    ASSERT_TRUE(waitForHolder(first));
    first->kill(); // no chance to remove its lock file
    ASSERT_TRUE(first->waitForFinished(10000));
    ASSERT_TRUE(QFile::exists(lockFile()));
    ASSERT_TRUE(QFile::exists(catalogueLockFile()));

    QProcess *next = start();
    EXPECT_TRUE(waitForHolder(next)) << next->readAllStandardError().toStdString();
    EXPECT_TRUE(waitForHolder(next, catalogueLockFile()));
    EXPECT_EQ(next->state(), QProcess::Running);

    // The same with another temporary folder: only the lock beside the catalogue is met.
    next->kill();
    ASSERT_TRUE(next->waitForFinished(10000));
    QProcess *third = start(withTemporaryFolder("tmp2"));
    EXPECT_TRUE(waitForHolder(third, catalogueLockFile())) << third->readAllStandardError().toStdString();
    EXPECT_EQ(third->state(), QProcess::Running);
}
TEST_F(Programs, AFileSizeLimitMakesWritesFailWithoutEndingTheProgram)
{
    // A tag write beyond ulimit -f must fail (EFBIG, rolled back, reported), not end the program:
    // the running program ignores SIGXFSZ.
    QProcess *p = start();
    ASSERT_TRUE(waitForHolder(p));
    QFile status(QStringLiteral("/proc/%1/status").arg(p->processId()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    quint64 ignored = 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("SigIgn:"))
            ignored = line.mid(7).trimmed().toULongLong(nullptr, 16);
    EXPECT_TRUE(ignored & (quint64(1) << (SIGXFSZ - 1))) << std::hex << ignored;
}

#endif
