#pragma once
// Every file the program writes for the user (a copy of the catalogue, a spreadsheet, a printed
// PDF) goes through here.
//
// The destination is checked first: a name is given, its folder exists, and whatever stands there
// is a regular file, and not the catalogue itself (the same device and inode, so a link to it or
// another name of it counts too). A folder, a device, a pipe or a socket is never replaced.
//
// The bytes then go to a hidden file beside the destination (see SiblingFile). commit() puts them
// on the disk, checks the destination once more and gives the file the destination's name in one
// step. A write that fails (full disk, file-size limit, ...) leaves nothing behind and an existing
// destination as it was; every failure has a French reason.

#include "SiblingFile.h"

#include <QIODevice>
#include <QString>

#include <memory>

namespace GuardedDestination
{

enum class Refusal {
    None,
    NoName,        // an empty destination
    FolderMissing, // its folder does not exist
    Folder,        // a folder has the destination's name
    NotRegular,    // a device, a pipe, a socket has the destination's name
    ProtectedFile, // the destination is the file that must not be written over (the catalogue)
};

struct Check {
    Refusal refusal = Refusal::None;
    QString reason; // French; empty when the destination may take a new file
    bool ok() const { return refusal == Refusal::None; }
};

// Whether a new file may take the name `destination`; protectedFile (may be empty) is never
// replaced, whatever name leads to it.
Check check(const QString &destination, const QString &protectedFile);

// True when both names lead to one file (same device and inode, links followed).
bool sameFile(const QString &a, const QString &b);

} // namespace GuardedDestination

// A new file for `target`, written through this device (write-only, buffered) or, for writers that
// open a path themselves, at siblingPath().
class GuardedFile : public QIODevice
{
public:
    GuardedFile(const QString &target, const QString &protectedFile);
    ~GuardedFile() override;

    // False when the destination is refused or the hidden file could not be made; failure() says why.
    bool isReady() const { return m_failure.isEmpty() && m_fd >= 0; }
    QString failure() const { return m_failure; }
    GuardedDestination::Refusal refusal() const { return m_refusal; }
    // The errno behind the failure (0 for a refused destination).
    int error() const { return m_error; }
    // The hidden file's name as the system takes it.
    QByteArray siblingPath() const { return m_sibling ? m_sibling->path() : QByteArray(); }

    // Writes out what is buffered, puts the file on the disk and gives it the destination's name.
    // False with failure() set when any write failed or the destination was refused meanwhile; the
    // hidden file is then removed.
    bool commit();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool flushBuffer();
    bool fail(int error);

    QString m_target;
    QString m_protected;
    std::unique_ptr<SiblingFile> m_sibling;
    int m_fd = -1;
    QByteArray m_buffer;
    QString m_failure;
    GuardedDestination::Refusal m_refusal = GuardedDestination::Refusal::None;
    int m_error = 0;
};
