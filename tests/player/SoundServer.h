#pragma once
// A private PulseAudio server with a null sink for the playback tests, started before the first
// test of the run and stopped after the last. Without any sound server, GStreamer falls back on a
// sink that sometimes ends a file at once; a null sink plays at the real pace and discards the
// sound. A server the environment already names (PULSE_SERVER) is used as it is.

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class SoundServer : public ::testing::Environment
{
public:
    // Empty when the server runs (or one was given), otherwise why not.
    static QString &problem()
    {
        static QString text;
        return text;
    }

    // The source that records what the sink plays: the private server's null sink's monitor, or
    // the default sink's on a server the environment names.
    static QString monitor()
    {
        return ownServer() ? QStringLiteral("silence.monitor") : QStringLiteral("@DEFAULT_MONITOR@");
    }

    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("PULSE_SERVER"))
            return;
        const QString program = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
        if (program.isEmpty()) {
            problem() = QStringLiteral("no PulseAudio here for a null sink (package pulseaudio)");
            return;
        }
        m_dir = std::make_unique<QTemporaryDir>();
        const QString socket = m_dir->filePath(QStringLiteral("native"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_dir->path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir->path());
        m_server = std::make_unique<QProcess>();
        m_server->setProcessEnvironment(env);
        m_server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server->setStandardOutputFile(QProcess::nullDevice());
        m_server->start(program,
                        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--disable-shm=yes"),
                         QStringLiteral("--use-pid-file=no"), QStringLiteral("--log-level=error"),
                         QStringLiteral("-L"),
                         QStringLiteral("module-native-protocol-unix socket=%1 auth-anonymous=1").arg(socket),
                         QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=silence")});
        if (!m_server->waitForStarted(30000) ||
            !QTest::qWaitFor(
                [&] { return QFileInfo::exists(socket) || m_server->state() != QProcess::Running; }, 30000) ||
            m_server->state() != QProcess::Running) {
            problem() = QStringLiteral("the private PulseAudio server did not start");
            return;
        }
        qputenv("PULSE_SERVER", QByteArray("unix:") + socket.toUtf8());
        ownServer() = true;
    }

    void TearDown() override
    {
        if (!m_server)
            return;
        m_server->terminate();
        if (!m_server->waitForFinished(10000))
            m_server->kill();
        m_server->waitForFinished(10000);
        m_server.reset();
        qunsetenv("PULSE_SERVER");
        ownServer() = false;
    }

private:
    static bool &ownServer()
    {
        static bool own = false;
        return own;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_server;
};
