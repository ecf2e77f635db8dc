/*
 * Finds a helper executable and replaces the running process with it. run() asks path() for the
 * file, builds the argument array for execv(), and gets past that call only when it failed.
 */
#include "HelperProgram.h"

#include "PathCodec.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <unistd.h>
#include <vector>

#ifndef TRAKOLA_HELPERS_FROM_BINDIR
#define TRAKOLA_HELPERS_FROM_BINDIR "../libexec/trakola"
#endif

namespace HelperProgram
{

QByteArray path(const QString &name)
{
    const QDir own(ProgramFolder::executableFolder());
    const QString installed =
        QDir::cleanPath(own.filePath(QStringLiteral(TRAKOLA_HELPERS_FROM_BINDIR "/") + name));
    // A helper found in neither place still yields the path beside the program, so its absence
    // surfaces as ENOENT in run().
    return PathCodec::encode(QFileInfo(installed).isFile() ? installed : own.filePath(name));
}

int run(const QString &name, const QStringList &args)
{
    const QByteArray helper = path(name);
    std::vector<QByteArray> bytes;
    bytes.push_back(helper);
    for (const QString &arg : args)
        bytes.push_back(PathCodec::encode(arg));
    // These pointers lead into the buffers of bytes, so they are taken only once it has stopped
    // growing; execv() needs the closing null.
    std::vector<char *> argv;
    argv.reserve(bytes.size() + 1);
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    execv(helper.constData(), argv.data());
    const QString reason = errno == ENOENT                     ? QStringLiteral("programme introuvable")
                           : errno == EACCES || errno == EPERM ? QStringLiteral("permission refusée")
                                                               : QStringLiteral("erreur %1").arg(errno);
    QTextStream(stderr) << "Impossible de lancer « " << PathCodec::decode(helper) << " » : " << reason
                        << "\n";
    return 1;
}

} // namespace HelperProgram
