#pragma once
// The command line of trakola, read before any window exists: --help and --version print their text
// on the standard output and end the program, with or without a display; a bad option or a path
// that names nothing is reported in French on the standard error and ends it too. What remains are
// the folders and files to open (as a file manager passes them): the window searches the folder and
// selects the files.

#include <QString>
#include <QStringList>

#include <optional>

namespace StartOptions
{

QString helpText();
// The version and the folder that holds the catalogue.
QString versionText();

struct Request {
    std::optional<int> exitCode; // set: the program ends at once with this code
    QStringList paths;           // the folders and files named, absolute and clean, in their order
};

// Reads argv. Qt's own options (-platform NAME, -style=NAME, -reverse...) and their values are left
// to Qt; "--" ends the options. Prints what it has to print.
Request parse(int argc, char **argv);

// What to open for the paths named: the folder to search (with its sub-folders) and the files to
// select once it is listed. A folder first searches that folder; a file first searches the folder
// that holds it. Every file named is selected when the search lists it.
struct Opening {
    QString folder; // empty when no path was named
    QStringList files;
};
Opening opening(const QStringList &paths);

} // namespace StartOptions
