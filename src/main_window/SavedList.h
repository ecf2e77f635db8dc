#pragma once
// The saved list of names: a text file with one bare file name per line, in list order, each line
// ended by CR LF (the last one too), no header. Each name is written as the file system's bytes
// (UTF-8 for most names; a name that is not UTF-8 keeps its own bytes).

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace SavedList {

QByteArray contents(const QStringList &names);

// Writes the file through a temporary file and a rename: an existing file is replaced whole or
// left as it was. False with a French message in errorText when it cannot be written.
bool write(const QString &path, const QStringList &names, QString *errorText);

// "Enregistrer sous": asks for a file name (save dialog with its title and filter), writes the
// names and says where, or why not. Nothing happens for an empty list or a cancelled dialog.
void saveAs(QWidget *parent, const QStringList &names);

} // namespace SavedList
