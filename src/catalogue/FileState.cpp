/*
 * Takes a file's state from the disk: one status call gives size and time, and the audio is hashed
 * only when that call succeeded.
 */
#include "FileState.h"

#include "AudioHash.h"
#include "PathCodec.h"
#include "PosixFile.h"

std::optional<FileState> FileState::onDisk(const QString &path)
{
    const std::optional<struct stat> st = PosixFile::status(PathCodec::encode(path));
    if (!st)
        return std::nullopt;
    FileState state;
    state.path = path;
    state.size = qint64(st->st_size);
    // Seconds and nanoseconds join in one count: 2 s and 5 ns give 2000000005.
    state.mtimeNs = qint64(st->st_mtim.tv_sec) * 1000000000 + qint64(st->st_mtim.tv_nsec);
    return state;
}

std::optional<FileState> FileState::onDiskWithAudioHash(const QString &path)
{
    std::optional<FileState> state = onDisk(path);
    if (state)
        state->audioHash = audioHashOf(path);
    return state;
}
