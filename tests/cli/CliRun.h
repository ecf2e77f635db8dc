#pragma once
// Runs the built trakola-cli as a user would, in a French locale unless told otherwise, and keeps
// what it printed; or as the unprivileged user.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "ChildProcess.h"
#include "FrenchLocale.h"
#include "OrdinaryUser.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// The shell command that limits the address space of what it runs next to kib KiB ("ulimit -v"),
// or nothing under AddressSanitizer, whose shadow memory no such limit holds: the check then runs
// without the limit.
inline QString addressSpaceLimit(long kib)
{
#if defined(__SANITIZE_ADDRESS__)
    Q_UNUSED(kib);
    return QString();
#else
    return QStringLiteral("ulimit -v %1; ").arg(kib);
#endif
}

struct CliRun {
    int exitCode = -1; // -1: did not end, or ended by a signal
    QByteArray out, err;
};

struct CliSetup {
    QString workingDirectory;   // empty: the test's own
    QString standardOutputFile; // empty: read by the test
    QByteArray input;           // standard input (closed after it)
    QString locale = QStringLiteral("fr_FR.UTF-8");
    // Set: the C library's French locale for real (FrenchLocale.h), generated when the machine lacks it.
    bool realFrenchLocale = false;
    // Set: run through "sh -c shellScript" with trakola-cli as $0 and the arguments as $1...
    // (ulimit, closed descriptors).
    QString shellScript;
};

inline QProcessEnvironment localeEnvironment(const QString &locale = QStringLiteral("fr_FR.UTF-8"))
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), locale);
    env.insert(QStringLiteral("LANG"), locale);
    return env;
}

inline CliRun runCli(const QStringList &args, const CliSetup &setup = CliSetup())
{
    QProcess p;
    QProcessEnvironment env = localeEnvironment(setup.locale);
    if (setup.realFrenchLocale)
        setFrenchLocale(env);
    p.setProcessEnvironment(env);
    if (!setup.workingDirectory.isEmpty())
        p.setWorkingDirectory(setup.workingDirectory);
    if (!setup.standardOutputFile.isEmpty())
        p.setStandardOutputFile(setup.standardOutputFile);
    if (setup.shellScript.isEmpty())
        p.start(QStringLiteral(TRAKOLA_CLI_PATH), args);
    else
        p.start(QStringLiteral("sh"),
                QStringList{QStringLiteral("-c"), setup.shellScript, QStringLiteral(TRAKOLA_CLI_PATH)} +
                    args);
    CliRun r;
    if (!p.waitForStarted(10000))
        return r;
    if (!setup.input.isEmpty())
        p.write(setup.input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Runs trakola-cli with args as the unprivileged user (the superuser, who runs the tests, may write
// anywhere), in the French locale, while readOnlyFolder (if given) is read-only. Its exit code, -1
// when no ordinary user could run it, and what it wrote.
inline CliRun runCliAsOrdinaryUser(const QStringList &args, const QString &readOnlyFolder = QString())
{
    QTemporaryDir outputs;
    outputs.setAutoRemove(true);
    ::chmod(QFile::encodeName(outputs.path()).constData(), 0777);
    const QByteArray outFile = QFile::encodeName(outputs.filePath(QStringLiteral("out")));
    const QByteArray errFile = QFile::encodeName(outputs.filePath(QStringLiteral("err")));
    // The build tree may be out of the ordinary user's reach (a clone in a folder only its owner
    // may enter): they run a copy of the program beside the outputs.
    const QString reachable = ::geteuid() == 0 ? reachableCopy(QStringLiteral(TRAKOLA_CLI_PATH),
                                                               outputs.filePath(QStringLiteral("bin")))
                                               : QStringLiteral(TRAKOLA_CLI_PATH);
    if (reachable.isEmpty()) {
        CliRun unreachable;
        unreachable.exitCode = -1;
        return unreachable;
    }
    const QByteArray program = QFile::encodeName(reachable);
    QList<QByteArray> argv{QByteArrayLiteral("trakola-cli")};
    for (const QString &a : args)
        argv << QFile::encodeName(a);
    const auto run = [&]() -> int {
        const int out = ::open(outFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open(errFile.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0)
            return 98;
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
        std::vector<char *> pointers;
        for (QByteArray &a : argv)
            pointers.push_back(a.data());
        pointers.push_back(nullptr);
        ::execv(program.constData(), pointers.data());
        return 99;
    };
    CliRun r;
    // runWithReadOnlyFolder runs its check in this very process when the tests do not run as the
    // superuser: the program is started in a child of its own either way.
    r.exitCode = readOnlyFolder.isEmpty()
                     ? runAsOrdinaryUser(run)
                     : runWithReadOnlyFolder(readOnlyFolder, [&] { return runInChild(run, 600); });
    QFile out(QString::fromLocal8Bit(outFile)), err(QString::fromLocal8Bit(errFile));
    if (out.open(QIODevice::ReadOnly))
        r.out = out.readAll();
    if (err.open(QIODevice::ReadOnly))
        r.err = err.readAll();
    return r;
}

// A file's bytes ("<illisible>" when it cannot be read).
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<illisible>");
}

// The lines of an output, without the empty one after its last line end.
inline QList<QByteArray> outputLines(const QByteArray &out)
{
    QList<QByteArray> l = out.split('\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// A temporary folder holding a copy of the empty catalogue installed beside the executables.
class CliCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        catalogue = dir.filePath(QStringLiteral("Trakola.mdb"));
        ASSERT_TRUE(
            QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/Trakola.mdb"), catalogue));
        QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
    }

    QTemporaryDir dir;
    QString catalogue;
};
