#pragma once
// The four classic file attribute bits of a file, as this program shows and sets them:
// read-only (1) from/to the write permission bits; hidden (2), system (4) and archive (32) from/to
// the FAT attributes on vfat mounts, elsewhere from/to the extended attribute user.DOSATTRIB ("0xNN").

#include <QString>

#include <optional>

#include <sys/types.h>

namespace FileAttributes
{

constexpr int ReadOnly = 1;
constexpr int Hidden = 2;
constexpr int System = 4;
constexpr int Archive = 32;
constexpr int Mask = ReadOnly | Hidden | System | Archive;

// The attribute word of the file (only the four bits above), or nothing when the file cannot be
// read at all (missing). A file without stored hidden/system/archive bits reads them as cleared.
std::optional<int> read(const QString &path);
// The same for a file already open as fd (any open mode), whose fstat gave mode: the bits are
// asked of the descriptor, so the path is not resolved again.
int read(int fd, mode_t mode);

// Sets exactly these four bits (other bits of value are ignored). False when the file cannot be
// changed (missing, read-only medium, no place to keep the bits, not the user's file, not a file
// that can keep them); the file is then unchanged and reason (if given) says why, in French.
bool write(const QString &path, int value, QString *reason = nullptr);

} // namespace FileAttributes
