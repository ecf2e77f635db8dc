#pragma once
// A real French locale of the C library for the processes a test starts (strerror, number formats
// of libraries): fr_FR.UTF-8 as the system has it, or, on a machine without it, generated once per
// test process by localedef into a temporary folder given to the child as LOCPATH.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <clocale>

// The LOCPATH that makes fr_FR.UTF-8 available: empty when the system has it, "<none>" when it can
// be neither found nor generated.
inline QString frenchLocalePath()
{
    static const QString path = []() -> QString {
        if (std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr) {
            std::setlocale(LC_ALL, "C");
            return QString();
        }
        static QTemporaryDir dir;
        QProcess p;
        p.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("fr_FR"), QStringLiteral("-f"),
                                              QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("fr_FR.UTF-8"))});
        const bool made = dir.isValid() && p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit
                          && p.exitCode() == 0;
        return made ? dir.path() : QStringLiteral("<none>");
    }();
    return path;
}

// env with LC_ALL and LANG set to the real French locale; false when there is none.
inline bool setFrenchLocale(QProcessEnvironment &env)
{
    const QString path = frenchLocalePath();
    if (path == QLatin1String("<none>"))
        return false;
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("fr_FR.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("fr_FR.UTF-8"));
    if (!path.isEmpty())
        env.insert(QStringLiteral("LOCPATH"), path);
    return true;
}
