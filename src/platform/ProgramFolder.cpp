#include "ProgramFolder.h"

#include "PathCodec.h"
#include "WholeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>
#include <unistd.h>

#ifndef TRAKOLA_TEMPLATE_FROM_BINDIR
#define TRAKOLA_TEMPLATE_FROM_BINDIR "../share/trakola/template"
#endif
#ifndef TRAKOLA_TEMPLATE_FROM_LIBEXECDIR
#define TRAKOLA_TEMPLATE_FROM_LIBEXECDIR "../../share/trakola/template"
#endif

namespace ProgramFolder {

namespace {

const QString CatalogueName = QStringLiteral("Trakola.mdb");

bool writable(const QString &path)
{
    return ::access(PathCodec::encode(path).constData(), W_OK) == 0;
}

bool holdsWritableCatalogue(const QString &folder)
{
    const QString catalogue = QDir(folder).filePath(CatalogueName);
    return QFileInfo(catalogue).isFile() && writable(catalogue) && writable(folder);
}

QString userDataFolder()
{
    // Named after the program, whatever name the running executable gives its application object,
    // so that trakola, trakola-cli and trakola-cli-print share one folder.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : base)
        .filePath(QStringLiteral("trakola"));
}

} // namespace

QString executableFolder()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return QDir::currentPath();
    return QFileInfo(PathCodec::decode(buffer, n)).absolutePath();
}

Places current()
{
    Places places;
    places.environment = qEnvironmentVariable("TRAKOLA_DIR");
    places.executableFolder = executableFolder();
    places.userDataFolder = userDataFolder();
    const QDir exe(places.executableFolder);
    // Installed: the template under share/trakola/template, seen from bin/ (trakola, trakola-cli) or from
    // libexec/trakola/ (trakola-cli-print). A read-only catalogue beside the executable (a copy on a
    // read-only medium) serves as the template too.
    for (const char *relative : {TRAKOLA_TEMPLATE_FROM_BINDIR, TRAKOLA_TEMPLATE_FROM_LIBEXECDIR, "."}) {
        const QString candidate = QDir::cleanPath(exe.filePath(QString::fromUtf8(relative) + QLatin1Char('/') + CatalogueName));
        if (!places.templates.contains(candidate))
            places.templates.append(candidate);
    }
    return places;
}

Choice choose(const Places &places)
{
    if (!places.environment.isEmpty())
        return {QDir::cleanPath(places.environment), Origin::Environment};
    if (holdsWritableCatalogue(places.executableFolder))
        return {QDir::cleanPath(places.executableFolder), Origin::Executable};
    return {QDir::cleanPath(places.userDataFolder), Origin::UserData};
}

bool seed(const QString &folder, const QStringList &templates, QString *error)
{
    const QString catalogue = QDir(folder).filePath(CatalogueName);
    if (QFileInfo::exists(catalogue))
        return true;
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Impossible de créer le dossier « %1 ».").arg(folder);
        return false;
    }
    for (const QString &source : templates) {
        if (!QFileInfo(source).isFile())
            continue;
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Impossible de lire le catalogue vide « %1 ».").arg(source);
            return false;
        }
        return WholeFileWriter::replace(catalogue, in.readAll(), error);
    }
    if (error)
        *error = QStringLiteral("Aucun catalogue vide n'est installé avec le programme (%1).")
                     .arg(templates.join(QStringLiteral(", ")));
    return false;
}

QString path()
{
    const Places places = current();
    const Choice choice = choose(places);
    // A folder that cannot be made ready is still the folder: opening the catalogue then reports
    // the missing file as it does everywhere else.
    if (choice.origin == Origin::UserData)
        seed(choice.folder, places.templates);
    return choice.folder;
}

QString file(const QString &name)
{
    return QDir(path()).filePath(name);
}

QString description()
{
    const Choice choice = choose(current());
    const char *why = choice.origin == Origin::Environment  ? "TRAKOLA_DIR"
                      : choice.origin == Origin::Executable ? "dossier du programme"
                                                            : "dossier de l'utilisateur";
    return QStringLiteral("Dossier des données : %1 (%2)").arg(choice.folder, QString::fromUtf8(why));
}

} // namespace ProgramFolder
