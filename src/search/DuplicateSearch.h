#pragma once
// "Rechercher les doublons" over the main window's file list, without the window: the entries whose
// files hold the same audio (AudioHash.h: the same bytes from the first frame to the end of the
// audio, tags excluded). Two walks of the list (FileListWalk, with its yields and progress): the
// first takes each file's audio span (its first frames only), the second hashes only the files
// whose audio has the same length as another's. Entries are never made current on the way.

#include "FileListWalk.h"

#include <QString>

#include <vector>

class FileListAccess;

class DuplicateSearch
{
public:
    explicit DuplicateSearch(FileListAccess &files) : m_files(files) {}

    // The groups of entries (each in list order, the groups by their first entry), two or more
    // entries each; files without audio the analysis finds are in none.
    std::vector<std::vector<int>> run(const FileListWalk::Hooks &hooks = {});

    // "3 groupes de doublons trouvés (7 fichiers au même contenu audio, tags exclus) : ils sont
    // sélectionnés dans la liste." / "Aucun doublon trouvé dans la liste."
    static QString message(const std::vector<std::vector<int>> &groups);

private:
    FileListAccess &m_files;
};
