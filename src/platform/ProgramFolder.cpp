#include "ProgramFolder.h"

#include "PathCodec.h"
#include "SiblingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#ifndef TRAKOLA_TEMPLATE_FROM_BINDIR
#define TRAKOLA_TEMPLATE_FROM_BINDIR "../share/trakola/template"
#endif
#ifndef TRAKOLA_TEMPLATE_FROM_LIBEXECDIR
#define TRAKOLA_TEMPLATE_FROM_LIBEXECDIR "../../share/trakola/template"
#endif
#ifndef TRAKOLA_BINDIR_FROM_LIBEXECDIR
#define TRAKOLA_BINDIR_FROM_LIBEXECDIR "../../bin"
#endif
#ifndef TRAKOLA_LIBEXECDIR_FROM_BINDIR
#define TRAKOLA_LIBEXECDIR_FROM_BINDIR "../libexec/trakola"
#endif

namespace ProgramFolder
{

namespace
{

const QString CatalogueName = QStringLiteral("Trakola.mdb");

bool writable(const QString &path)
{
    // The encoded bytes are passed, so a name that is not valid UTF-8 still reaches its own file.
    return ::access(PathCodec::encode(path).constData(), W_OK) == 0;
}

bool holdsWritableCatalogue(const QString &folder)
{
    const QString catalogue = QDir(folder).filePath(CatalogueName);
    // Both the file and its folder must be writable. A read-only catalogue fails here, so choose()
    // goes on to the user's folder and the catalogue can serve as a template.
    return QFileInfo(catalogue).isFile() && writable(catalogue) && writable(folder);
}

QString homeFolder()
{
    const QString home = qEnvironmentVariable("HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    const struct passwd *entry = ::getpwuid(::getuid());
    return entry && entry->pw_dir ? QDir::cleanPath(PathCodec::decode(QByteArray(entry->pw_dir))) : QString();
}

// The user's data folder for Trakola, and the folder above it that must already exist. Named after
// the program, whatever name the running executable gives its application object, so that trakola,
// trakola-cli and trakola-cli-print share one folder. XDG_DATA_HOME counts only when it is an
// absolute path (the XDG rule: a relative one is ignored); the home folder is never created.
std::pair<QString, QString> userDataPlace()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
        return {QDir(QDir::cleanPath(xdg)).filePath(QStringLiteral("trakola")), QString()};
    const QString home = homeFolder();
    return {QDir(home + QStringLiteral("/.local/share")).filePath(QStringLiteral("trakola")), home};
}

// Creates folder and the folders above it that are missing, never `mustExist` itself or anything
// above it; false with the reason in French.
bool makeFolder(const QString &folder, const QString &mustExist, QString *reason)
{
    if (!mustExist.isEmpty()) {
        const QFileInfo root(mustExist);
        if (!root.exists()) {
            *reason =
                QStringLiteral("le dossier personnel « %1 » (HOME) n'existe pas ; le programme ne le crée "
                               "pas")
                    .arg(mustExist);
            return false;
        }
        if (!root.isDir()) {
            *reason =
                QStringLiteral("le dossier personnel « %1 » (HOME) n'est pas un dossier").arg(mustExist);
            return false;
        }
    }
    const QString clean = QDir::cleanPath(folder);
    const QStringList parts = clean.split(QLatin1Char('/'));
    QString done;
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            done += QLatin1Char('/');
        done += parts[i];
        if (done.isEmpty() || done == QStringLiteral("/"))
            continue;
        const QByteArray name = PathCodec::encode(done);
        struct stat st {
        };
        if (::stat(name.constData(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                *reason = QStringLiteral("« %1 » n'est pas un dossier").arg(done);
                return false;
            }
            continue;
        }
        if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
            const int error = errno;
            *reason = error == EACCES || error == EPERM || error == EROFS
                          ? QStringLiteral("accès refusé : « %1 » est en lecture seule")
                                .arg(QFileInfo(done).absolutePath())
                          : fileFailureText(error, done);
            return false;
        }
    }
    return true;
}

// Gives `from` the name `to` unless something already has it: 0, EEXIST, or the errno.
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // A file system without it: a second name, which never replaces, then the first one goes.
    if (::link(from.constData(), to.constData()) != 0)
        return errno;
    ::unlink(from.constData());
    return 0;
}

// The problems met making the user's data folder ready, by folder, for the catalogue's message.
QMutex &problemsLock()
{
    static QMutex lock;
    return lock;
}
QHash<QString, QString> &problems()
{
    static QHash<QString, QString> byFolder;
    return byFolder;
}

} // namespace

QString executableFolder()
{
    char buffer[PATH_MAX];
    // readlink() adds no terminating NUL, so the length n goes to decode() with the buffer. When
    // the link cannot be read, the current folder stands in.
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
    // A helper of trakola-cli installed in libexec/trakola/ (trakola-cli-catalogue, trakola-cli-print)
    // stands for the trakola-cli of bin/ that ran it: a catalogue beside that one is theirs too.
    const QString bin =
        QDir::cleanPath(places.executableFolder + QStringLiteral("/" TRAKOLA_BINDIR_FROM_LIBEXECDIR));
    if (QDir::cleanPath(bin + QStringLiteral("/" TRAKOLA_LIBEXECDIR_FROM_BINDIR)) ==
            QDir::cleanPath(places.executableFolder) &&
        QFileInfo(bin + QStringLiteral("/trakola-cli")).isFile())
        places.executableFolder = bin;
    std::tie(places.userDataFolder, places.userDataRoot) = userDataPlace();
    const QDir exe(places.executableFolder);
    // Installed: the template under share/trakola/template, seen from bin/ (trakola, trakola-cli) or from
    // libexec/trakola/ (trakola-cli-print). A read-only catalogue beside the executable (a copy on a
    // read-only medium) serves as the template too.
    for (const char *relative : {TRAKOLA_TEMPLATE_FROM_BINDIR, TRAKOLA_TEMPLATE_FROM_LIBEXECDIR, "."}) {
        const QString candidate =
            QDir::cleanPath(exe.filePath(QString::fromUtf8(relative) + QLatin1Char('/') + CatalogueName));
        if (!places.templates.contains(candidate))
            places.templates.append(candidate);
    }
    return places;
}

Choice choose(const Places &places)
{
    // TRAKOLA_DIR wins without any check that the folder exists or holds a catalogue.
    if (!places.environment.isEmpty())
        return {QDir::cleanPath(places.environment), Origin::Environment};
    if (holdsWritableCatalogue(places.executableFolder))
        return {QDir::cleanPath(places.executableFolder), Origin::Executable};
    return {QDir::cleanPath(places.userDataFolder), Origin::UserData};
}

namespace
{

bool seedFolder(const QString &folder, const QStringList &templates, QString *error, const QString &mustExist)
{
    const QString catalogue = QDir(folder).filePath(CatalogueName);
    if (QFileInfo::exists(catalogue))
        return true;
    QString reason;
    if (!makeFolder(folder, mustExist, &reason)) {
        *error = QStringLiteral("Impossible de créer le dossier « %1 » : %2.").arg(folder, reason);
        return false;
    }
    for (const QString &source : templates) {
        if (!QFileInfo(source).isFile())
            continue;
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Impossible de lire le catalogue vide « %1 ».").arg(source);
            return false;
        }
        const QByteArray bytes = in.readAll();
        // The copy is made whole beside its place, then takes the catalogue's name only while no
        // file has it: a second copy of the program starting at the same moment may have installed
        // the catalogue and written rows into it already, and they stay.
        SiblingFile copy(catalogue);
        int failure = copy.isMade() ? 0 : copy.error();
        if (failure == 0) {
            const int fd = ::open(copy.path().constData(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                failure = errno;
            else {
                qint64 done = 0;
                while (failure == 0 && done < bytes.size()) {
                    const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
                    if (n < 0 && errno != EINTR)
                        failure = errno;
                    else if (n > 0)
                        done += n;
                }
                if (failure == 0 && ::fsync(fd) != 0)
                    failure = errno;
                if (::close(fd) != 0 && failure == 0)
                    failure = errno;
            }
        }
        if (failure == 0) {
            failure = renameNoReplace(copy.path(), PathCodec::encode(catalogue));
            if (failure == EEXIST)
                return true; // installed by the other copy meanwhile: that one is kept
        }
        if (failure != 0) {
            *error = QStringLiteral("Impossible d'installer le catalogue vide dans « %1 » : %2.")
                         .arg(folder, fileFailureText(failure, catalogue));
            return false;
        }
        return true;
    }
    *error = QStringLiteral("Aucun catalogue vide n'est installé avec le programme (%1).")
                 .arg(templates.join(QStringLiteral(", ")));
    return false;
}

} // namespace

bool seed(const QString &folder, const QStringList &templates, QString *error, const QString &mustExist)
{
    QString problem;
    const bool ready = seedFolder(folder, templates, &problem, mustExist);
    const QMutexLocker locker(&problemsLock());
    if (ready)
        problems().remove(QDir::cleanPath(folder));
    else
        problems().insert(QDir::cleanPath(folder), problem);
    if (error)
        *error = problem;
    return ready;
}

QString preparationProblem(const QString &folder)
{
    const QMutexLocker locker(&problemsLock());
    return problems().value(QDir::cleanPath(folder));
}

QString path()
{
    const Places places = current();
    const Choice choice = choose(places);
    // A folder that cannot be made ready is still the folder: opening the catalogue then reports
    // the missing file as it does everywhere else.
    if (choice.origin == Origin::UserData)
        seed(choice.folder, places.templates, nullptr, places.userDataRoot);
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
