#pragma once
// Runs the built trakola-cli as a user would, in a French locale unless told otherwise, and keeps
// what it printed.

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct CliRun {
    int exitCode = -1; // -1: did not end, or ended by a signal
    QByteArray out, err;
};

struct CliSetup {
    QString workingDirectory;   // empty: the test's own
    QString standardOutputFile; // empty: read by the test
    QByteArray input;           // standard input (closed after it)
    QString locale = QStringLiteral("fr_FR.UTF-8");
    QString locPath; // LOCPATH, where the C library finds a locale the system lacks (FrenchLocale.h)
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
    if (!setup.locPath.isEmpty())
        env.insert(QStringLiteral("LOCPATH"), setup.locPath);
    p.setProcessEnvironment(env);
    if (!setup.workingDirectory.isEmpty())
        p.setWorkingDirectory(setup.workingDirectory);
    if (!setup.standardOutputFile.isEmpty())
        p.setStandardOutputFile(setup.standardOutputFile);
    p.start(QStringLiteral(TRAKOLA_CLI_PATH), args);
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
        ASSERT_TRUE(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/Trakola.mdb"), catalogue));
        QFile::setPermissions(catalogue, QFile::ReadOwner | QFile::WriteOwner);
    }

    QTemporaryDir dir;
    QString catalogue;
};
