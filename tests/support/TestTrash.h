#pragma once
// The trash of a test process. GIO looks up HOME and XDG_DATA_HOME once, at its first use, so one
// trash serves every test of the process: a temporary folder that lasts as long as the process,
// set as both before that first use. Files in the temporary folder are on its volume and go to it.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdio>
#include <ftw.h>

class TestTrash
{
public:
    // Sets the environment at the first call; call it before anything is moved to the trash.
    static TestTrash &instance()
    {
        static TestTrash trash;
        return trash;
    }

    QString folder() const { return m_home.filePath(QStringLiteral("data/Trash")); }
    QString filesFolder() const { return folder() + QStringLiteral("/files"); }
    QString infoFolder() const { return folder() + QStringLiteral("/info"); }

    // Empties the trash (it is made again at the next move). Also lifts block(). Removed by the
    // names' bytes: QDir skips a name that is not UTF-8.
    void empty() const
    {
        const QByteArray path = QFile::encodeName(folder());
        ::nftw(
            path.constData(),
            [](const char *name, const struct stat *, int, struct FTW *) { return ::remove(name); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    // No trash can be made any more: a plain file stands where its folder goes.
    bool block() const
    {
        empty();
        QFile f(folder());
        return QDir().mkpath(m_home.filePath(QStringLiteral("data"))) && f.open(QIODevice::WriteOnly);
    }

private:
    TestTrash()
    {
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("data"))));
    }
    QTemporaryDir m_home;
};
