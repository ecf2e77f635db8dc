#pragma once
// What a catalogue row's file was when the add read it: its full path, its size and modification
// time (so that an update reads again only a file that changed) and the hash of its audio (so that
// rows holding the same audio can be found without the files). Kept in the table ListeMP3Etat
// beside ListeMP3, keyed by Compteur, so that ListeMP3 keeps exactly its 20 fields.

#include <QString>
#include <QtGlobal>

#include <optional>

struct FileState {
    QString path;       // the full path read (a state found under another path is not this file's)
    qint64 size = 0;    // bytes
    qint64 mtimeNs = 0; // modification time, nanoseconds since the epoch
    QString audioHash;  // hex hash of the audio (AudioHash.h); null when not known

    static constexpr const char *Table = "ListeMP3Etat";

    // Size and modification time of the file at path now (links followed); nothing when it
    // cannot be looked at.
    static std::optional<FileState> onDisk(const QString &path);
    // The same with the hash of the file's audio (read whole): the state an add stores.
    static std::optional<FileState> onDiskWithAudioHash(const QString &path);
    // Whether other, taken from the disk, is the file this state was taken of, unchanged.
    bool sameFile(const FileState &other) const
    {
        return path == other.path && size == other.size && mtimeNs == other.mtimeNs;
    }
};
