// trakola-cli print: runs trakola-cli-print with the same arguments (it paints the report with Qt Gui,
// which the other commands do without). Installed, the helper is in libexec/trakola/, found by its
// path relative to bin/; in a build tree it is beside trakola-cli.
#include "Commands.h"

#include "PathCodec.h"
#include "ProgramFolder.h"
#include "StdoutWriter.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <unistd.h>
#include <vector>

#ifndef TRAKOLA_PRINT_HELPER_FROM_BINDIR
#define TRAKOLA_PRINT_HELPER_FROM_BINDIR "../libexec/trakola"
#endif

namespace
{

QByteArray printHelper()
{
    const QDir own(ProgramFolder::executableFolder());
    const QString name = QStringLiteral("trakola-cli-print");
    const QString installed =
        QDir::cleanPath(own.filePath(QStringLiteral(TRAKOLA_PRINT_HELPER_FROM_BINDIR "/") + name));
    return PathCodec::encode(QFileInfo(installed).isFile() ? installed : own.filePath(name));
}

} // namespace

int cmdPrint(const QStringList &args, StdoutWriter &out)
{
    const QByteArray helper = printHelper();
    std::vector<QByteArray> bytes;
    bytes.push_back(helper);
    for (const QString &arg : args)
        bytes.push_back(PathCodec::encode(arg));
    std::vector<char *> argv;
    argv.reserve(bytes.size() + 1);
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    Q_UNUSED(out); // nothing is written before the hand-over
    execv(helper.constData(), argv.data());
    const QString reason = errno == ENOENT                     ? QStringLiteral("programme introuvable")
                           : errno == EACCES || errno == EPERM ? QStringLiteral("permission refusée")
                                                               : QStringLiteral("erreur %1").arg(errno);
    QTextStream(stderr) << "Impossible de lancer « " << PathCodec::decode(helper) << " » : " << reason
                        << "\n";
    return 1;
}
