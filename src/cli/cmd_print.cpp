// trakola-cli print: runs trakola-cli-print, installed beside trakola-cli, with the same arguments
// (it paints the report with Qt Gui, which the other commands do without).
#include "Commands.h"

#include "PathCodec.h"
#include "StdoutWriter.h"

#include <QByteArray>
#include <QTextStream>

#include <cerrno>
#include <climits>
#include <unistd.h>
#include <vector>

namespace {

// The folder of the running executable, with its final "/".
QByteArray ownFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return QByteArray();
    const QByteArray exe(path, n);
    return exe.left(exe.lastIndexOf('/') + 1);
}

} // namespace

int cmdPrint(const QStringList &args, StdoutWriter &out)
{
    const QByteArray helper = ownFolder() + "trakola-cli-print";
    std::vector<QByteArray> bytes;
    bytes.push_back(helper);
    for (const QString &arg : args)
        bytes.push_back(PathCodec::encode(arg));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    Q_UNUSED(out); // nothing is written before the hand-over
    execv(helper.constData(), argv.data());
    const QString reason = errno == ENOENT                     ? QStringLiteral("programme introuvable")
                           : errno == EACCES || errno == EPERM ? QStringLiteral("permission refusée")
                                                               : QStringLiteral("erreur %1").arg(errno);
    QTextStream(stderr) << "Impossible de lancer « " << PathCodec::decode(helper) << " » : " << reason << "\n";
    return 1;
}
