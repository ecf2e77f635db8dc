/*
 * Small helpers for the commands' messages and for checking a folder argument. Those that report a
 * problem write to standard error, so standard output holds only results.
 */
#include "CliSupport.h"

#include "PathCodec.h"
#include "TerminalText.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstdio>

namespace CliSupport
{

QString existingFolder(const QString &dir)
{
    const QFileInfo info(dir);
    // Also refuses a path that exists but is a plain file.
    if (!info.isDir()) {
        QTextStream(stderr) << "Dossier introuvable : " << dir << "\n";
        return QString();
    }
    // Cleaning works on the text alone: "/a/../mp3//" becomes "/mp3", and symbolic links are not
    // resolved.
    return QDir::cleanPath(info.absoluteFilePath());
}

QString counted(qint64 count, const char *singular, const char *plural)
{
    return QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(count <= 1 ? singular : plural);
}

QString terminalSafe(const QString &text)
{
    return TerminalText::escaped(text);
}

void reportSkippedFolder(const QString &folder, int error)
{
    QString reason;
    // The error is an errno value; one without its own sentence keeps its number, so 5 gives
    // "dossier illisible (erreur 5)".
    switch (error) {
    case ENAMETOOLONG:
        reason = QStringLiteral("chemin trop long pour le système");
        break;
    case EACCES:
    case EPERM:
        reason = QStringLiteral("permission refusée");
        break;
    case ENOENT:
        reason = QStringLiteral("dossier disparu");
        break;
    case ELOOP:
        reason = QStringLiteral("trop de liens symboliques");
        break;
    default:
        reason = QStringLiteral("dossier illisible (erreur %1)").arg(error);
        break;
    }
    // The path is first decoded for display, then escaped, so control characters in the decoded
    // name are covered too.
    QTextStream(stderr) << "Dossier laissé de côté : " << terminalSafe(PathCodec::displayed(folder)) << " ("
                        << reason << ")\n";
}

void refuseField(const QString &field, const QString &what, const QStringList &possible)
{
    QTextStream(stderr) << "« " << field << " » n'est pas un " << what
                        << ". Champs possibles : " << possible.join(QStringLiteral(", ")) << ".\n";
}

} // namespace CliSupport
