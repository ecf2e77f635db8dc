#pragma once
// The few arguments trakola answers before any window exists: --help and --version print their text
// on the standard output and end the program, with or without a display.

#include <QString>

#include <optional>

namespace StartOptions {

QString helpText();
// The version and the folder that holds the catalogue.
QString versionText();

// The exit code when argv asks for the help or the version (after printing it); nothing otherwise.
std::optional<int> handle(int argc, char **argv);

} // namespace StartOptions
