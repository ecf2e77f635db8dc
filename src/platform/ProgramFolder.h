#pragma once
// The program folder: where Trakola.mdb, RecPath.opt and Trakola.opt live. It is the folder of the
// executable, unless the environment variable TRAKOLA_DIR names another one.

#include <QString>

namespace ProgramFolder {

QString path();
// path() joined with a file name, never doubling the separator.
QString file(const QString &name);

} // namespace ProgramFolder
