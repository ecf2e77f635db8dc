#pragma once
// A real French locale for the C library (numbers with a decimal comma, as French users have them).
// Where the machine has no fr_FR.UTF-8, it is generated once per test run with localedef into a
// temporary folder that LOCPATH then names, for this process and for the programs it starts.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <clocale>
#include <cstdlib>
#include <memory>
#include <string>

namespace FrenchLocale
{

inline const char *name()
{
    return "fr_FR.UTF-8";
}

// An empty text when the locale can be used (LOCPATH set where it had to be made), else why not.
inline QString prepare()
{
    static const QString problem = [] {
        if (const char *old = std::setlocale(LC_ALL, nullptr)) {
            const std::string saved = old;
            const bool there = std::setlocale(LC_ALL, name()) != nullptr;
            std::setlocale(LC_ALL, saved.c_str());
            if (there)
                return QString();
        }
        static QTemporaryDir made;
        if (!made.isValid())
            return QStringLiteral("no temporary folder for localedef");
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), QStringLiteral("fr_FR"), QStringLiteral("-f"),
                         QStringLiteral("UTF-8"), made.filePath(QString::fromLatin1(name()))});
        if (!localedef.waitForFinished(300000) || !QDir(made.filePath(QString::fromLatin1(name()))).exists())
            return QStringLiteral("localedef could not make fr_FR.UTF-8: ") +
                   QString::fromLocal8Bit(localedef.readAllStandardError());
        qputenv("LOCPATH", QFile::encodeName(made.path()));
        return QString();
    }();
    return problem;
}

// The environment of a program started in the French locale.
inline QProcessEnvironment environment(QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    prepare();
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(name()));
    env.insert(QStringLiteral("LANG"), QString::fromLatin1(name()));
    if (qEnvironmentVariableIsSet("LOCPATH"))
        env.insert(QStringLiteral("LOCPATH"), qEnvironmentVariable("LOCPATH"));
    return env;
}

// While one lives, this process's C library formats numbers the French way.
class Scope
{
public:
    Scope()
    {
        m_saved = std::setlocale(LC_ALL, nullptr);
        m_active = prepare().isEmpty() && std::setlocale(LC_ALL, name()) != nullptr;
    }
    ~Scope() { std::setlocale(LC_ALL, m_saved.c_str()); }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
    bool isActive() const { return m_active; }

private:
    std::string m_saved;
    bool m_active = false;
};

} // namespace FrenchLocale

// The LOCPATH that makes fr_FR.UTF-8 available: empty when the system has it, "<none>" when it can
// be neither found nor generated.
inline QString frenchLocalePath()
{
    if (!FrenchLocale::prepare().isEmpty())
        return QStringLiteral("<none>");
    return qEnvironmentVariable("LOCPATH");
}

// env with LC_ALL and LANG set to the real French locale; false when there is none.
inline bool setFrenchLocale(QProcessEnvironment &env)
{
    if (!FrenchLocale::prepare().isEmpty())
        return false;
    env = FrenchLocale::environment(env);
    return true;
}
