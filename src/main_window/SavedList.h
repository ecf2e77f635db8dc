#pragma once
// The saved list of names: a text file with one bare file name per line, in list order, each line
// ended by CR LF (the last one too), UTF-8, no header.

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
