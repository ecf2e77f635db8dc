#pragma once
// The helper programs of trakola-cli: trakola-cli-catalogue (the catalogue commands, tag and info
// --exact: SQLite, the spreadsheet writer and TagLib) and trakola-cli-print (print: Qt Gui). They
// keep trakola-cli itself to Qt Core, so that info, scan and attrib start quickly. Installed, they
// are in libexec/trakola/, found by its path relative to bin/; in a build tree they are beside
// trakola-cli.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace HelperProgram
{

// The path of the helper called name, for the running trakola-cli.
QByteArray path(const QString &name);

// Replaces this process by the helper called name, run with args (exec: the same process, so its
// standard input, output and error, its signals and its exit code are the helper's from then on;
// nothing must have been written before). Returns only when the helper could not be started:
// 1, after "Impossible de lancer « PATH » : REASON" on standard error.
int run(const QString &name, const QStringList &args);

} // namespace HelperProgram
