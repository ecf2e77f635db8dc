#pragma once
// The program folder: where Trakola.mdb, RecPath.opt and Trakola.opt live.
//
//  1. TRAKOLA_DIR, when set;
//  2. else the executable's folder, when it holds a catalogue this user may write (a build tree, a
//     portable copy);
//  3. else the user's data folder (~/.local/share/trakola, or $XDG_DATA_HOME/trakola when that is an
//     absolute path; a relative one is ignored, as the XDG rule says): an installed
//     copy never writes under its install prefix, and each user keeps a catalogue of their own. On
//     first use that folder is created (never the home folder itself) and the empty catalogue
//     installed with the program is copied into it (the program never makes a catalogue from nothing).

#include <QString>
#include <QStringList>

namespace ProgramFolder
{

enum class Origin { Environment, Executable, UserData };

struct Choice {
    QString folder;
    Origin origin = Origin::Executable;
};

// What decides the folder; current() reads it from the environment and the running executable.
struct Places {
    QString environment;      // TRAKOLA_DIR, empty when unset
    QString executableFolder; // the folder of the running executable (bin/ for a helper of trakola-cli)
    QString userDataFolder;   // the user's data folder for Trakola
    QStringList templates;    // the installed empty catalogues, most likely first
    QString userDataRoot;     // the folder above userDataFolder that must exist already (the home), or empty
};
Places current();

// The folder these places give, without touching the disk beyond looking.
Choice choose(const Places &places);

// Makes the user's data folder ready: creates it (but never mustExist, the home folder, or anything
// above it) and, when it holds no catalogue, copies the first template that exists into it (through
// a hidden file renamed into place only while no catalogue is there, so a failed copy leaves nothing
// behind and a catalogue another copy of the program installed meanwhile is kept). True when the
// folder holds a catalogue afterwards; otherwise *error says why, in French.
bool seed(const QString &folder, const QStringList &templates, QString *error = nullptr,
          const QString &mustExist = QString());

// Why the last seed() of `folder` (path() seeds the user's data folder) could not make it ready
// (French), or empty: the catalogue's "introuvable" message names this cause rather than a missing
// installation.
QString preparationProblem(const QString &folder);

// The program folder, made ready on first use.
QString path();
// path() joined with a file name, never doubling the separator.
QString file(const QString &name);

// The folder in use, in words, for the About box and `trakola-cli --version`; it creates nothing.
QString description();

// The folder of the running executable (also without an application object).
QString executableFolder();

} // namespace ProgramFolder
