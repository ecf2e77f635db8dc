#pragma once
// The saved list of names: a text file with one bare file name per line, in list order, each line
// ended by CR LF (the last one too), no header. Each name is written as the file system's bytes
// (UTF-8 for most names; a name that is not UTF-8 keeps its own bytes).

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace SavedList
{

QByteArray contents(const QStringList &names);

// Writes the file through the guarded path (GuardedFile): an existing file is replaced whole or
// left as it was; the catalogue (whatever name leads to it), a folder or a device is never replaced.
// False with a French message in errorText when it cannot be written.
bool write(const QString &path, const QStringList &names, const QString &catalogueFile, QString *errorText);

// "Enregistrer sous": asks for a file name (save dialog with its title and filter), writes the
// names and says where, or why not. Nothing happens for an empty list or a cancelled dialog.
void saveAs(QWidget *parent, const QStringList &names, const QString &catalogueFile);

} // namespace SavedList
