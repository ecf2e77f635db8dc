#pragma once
// A real French C library locale for the program under test: fr_FR.UTF-8 compiled by localedef
// into a temporary folder, to be given as LOCPATH (the machine may have no French locale, and
// then setlocale() silently leaves the program in the C locale). Made once per test run.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The LOCPATH folder holding fr_FR.UTF-8; empty when localedef could not make it.
inline QString frenchLocPath()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static bool made = false;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QProcess localedef;
        localedef.start(QStringLiteral("localedef"),
                        {QStringLiteral("-i"), QStringLiteral("fr_FR"), QStringLiteral("-f"), QStringLiteral("UTF-8"),
                         dir->filePath(QStringLiteral("fr_FR.UTF-8"))});
        // localedef warns (exit 1) about details of the source it still compiles: the folder counts.
        made = localedef.waitForFinished(120000) &&
               QFile::exists(dir->filePath(QStringLiteral("fr_FR.UTF-8/LC_NUMERIC")));
    }
    return made ? dir->path() : QString();
}
