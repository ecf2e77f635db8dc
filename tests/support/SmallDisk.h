#pragma once
// A small tmpfs mounted on a folder for the length of a test (a full disk at will), unmounted
// again when it goes. Mounting needs the superuser; where it cannot be mounted, error() says why
// and the test skips.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <unistd.h>

class SmallDisk
{
public:
    SmallDisk(const QString &folder, const QString &size) : m_folder(folder)
    {
        if (::geteuid() != 0) {
            m_error = QStringLiteral("mounting a tmpfs needs the superuser");
            return;
        }
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=") + size, QStringLiteral("tmpfs"), folder});
        if (!mount.waitForFinished(30000) || mount.exitStatus() != QProcess::NormalExit ||
            mount.exitCode() != 0) {
            m_error = QStringLiteral("cannot mount a tmpfs here: ") +
                      QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
            return;
        }
        m_mounted = true;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_folder});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }

    // Fills the disk but for about `spare` bytes, with one file "remplissage".
    bool fill(qint64 spare = 0)
    {
        QFile filler(m_folder + QStringLiteral("/remplissage"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        if (spare > 0)
            filler.resize(std::max<qint64>(0, filler.size() - spare));
        return true;
    }

private:
    QString m_folder;
    bool m_mounted = false;
    QString m_error;
};
