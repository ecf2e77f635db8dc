#pragma once
// A new, empty file with a name of its own beside a target file (hidden: ".NAME.XXXXXX"), made with
// the permissions any new file of the user gets. It is removed again when it goes, unless it has
// taken the target's name: a file written there replaces the target in one step or not at all.
// It is removed too when the process is ended by SIGINT (Ctrl-C), SIGTERM or SIGHUP, once
// removeOnTerminationSignals() has run.

#include <QByteArray>
#include <QString>

class SiblingFile
{
public:
    explicit SiblingFile(const QString &target);
    ~SiblingFile();
    SiblingFile(const SiblingFile &) = delete;
    SiblingFile &operator=(const SiblingFile &) = delete;

    bool isMade() const { return !m_path.isEmpty(); }
    int error() const { return m_error; } // errno of a failed making
    // Why it could not be made, in French (the file made but refused its permissions is said so).
    QString failureText() const;
    // The file's name as the system takes it (bytes).
    const QByteArray &path() const { return m_path; }
    // Gives the file the target's name (replacing a file there), and keeps it; 0 or the errno. A
    // failed sync of the folder after the rename is an errno too: the file has the target's name
    // then, but the name may not survive a crash.
    int renameToTarget();

    // Makes SIGINT, SIGTERM and SIGHUP remove every hidden file of the process before they end it
    // as they would have; a signal the process ignores stays ignored. Once, at the start of main().
    static void removeOnTerminationSignals();
    // Whether a hidden file is being written now; safe in a signal handler.
    static bool writingHiddenFile();
    // What that handler does: removes the hidden files being written, then ends the process by
    // signal as without a handler. For a handler of its own that meets a write under way; safe in
    // a signal handler.
    static void removeHiddenFilesAndEndBy(int signal);

private:
    QString m_target;
    QByteArray m_path;
    int m_error = 0;
    bool m_modeRefused = false; // made, but the user's permissions could not be given to it
    bool m_kept = false;
    int m_slot = -1; // where the signal handler finds the name
};

// A new, empty hidden folder of its own inside a folder (".trakola-XXXXXX"), for the temporary files
// a library makes and removes itself (the spreadsheet writer's). It goes with whatever it still
// holds when it goes, and when the process is ended by SIGINT, SIGTERM or SIGHUP, as the hidden
// files do: a file the library had made and not yet removed at that moment goes with it.
class ScratchFolder
{
public:
    explicit ScratchFolder(const QByteArray &folder);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder &) = delete;
    ScratchFolder &operator=(const ScratchFolder &) = delete;

    bool isMade() const { return !m_path.isEmpty(); }
    const QByteArray &path() const { return m_path; }

private:
    QByteArray m_path;
    int m_slot = -1;
};

// Why a file could not be made or renamed at `target`, in French, from the system's errno.
QString fileFailureText(int error, const QString &target);
