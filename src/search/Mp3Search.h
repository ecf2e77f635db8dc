#pragma once
// The folder search: the breadth-first walk of a folder tree that fills a SearchTarget (the
// folder list List1, the file list File1 with File2) and sets the captions of their frames.
//
// Folders come level by level (the start folder, its sub-folders, theirs, ...); within one folder
// names are in name order (see FolderLister). The search hands the event loop a turn through the
// yield callback (at most once per interval) and stops at its next check once cancel() has been
// called, typically from inside that callback. A folder that cannot be read is skipped (and told to
// the skipped callback, when one is set).

#include "FolderLister.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

class SearchTarget;

class Mp3Search
{
public:
    explicit Mp3Search(SearchTarget &target);

    // Called between items, at most once every intervalMs milliseconds (0: after every item).
    void setYield(std::function<void()> yield, int intervalMs = 10);
    // Called for each folder that could not be read, with the reason (errno).
    void setOnSkipped(std::function<void(const QString &folder, int error)> skipped)
    {
        m_skipped = std::move(skipped);
    }

    // Clears the target, lists the start folder (with its whole sub-folder tree when subFolders is
    // true), then the MP3 files of every listed folder. The start folder text is used as it is for
    // the first List1 item. Returns true when the search ran to its end, false when it was cancelled.
    bool run(const QString &startFolder, bool subFolders);

    // bBoucle: true while a search runs. cancel() sets it false; the running search stops at its
    // next check without touching the target any further.
    bool bBoucle() const { return m_bBoucle; }
    void cancel() { m_bBoucle = false; }

    // Appends the sub-folders of F to List1, then sets the Compteur caption.
    void ListerDossiers(const QString &F);
    // Appends the files of telRepertoire that match telFiltre to File1 (and the folder followed by
    // "/" to File2), then sets the Compteur2 caption; a folder without such files changes nothing.
    void ListerFichier(const QString &telRepertoire, const QString &telFiltre);
    // ListerFichier(F, "*.mp3").
    void ListerMP3(const QString &F);

    // Captions of the frames around List1 and File1 after a search ("12 Dossiers trouvés").
    static QString folderCaption(int count);
    static QString fileCaption(int count);
    // Hundredths of a second as the result message writes them: the locale's decimal separator,
    // no trailing zeros, no digit grouping (345 gives "3,45" in French, 300 gives "3").
    static QString secondsText(qint64 hundredths, const QLocale &locale = QLocale());
    // "N MP3 trouvés dans M dossiers en S secondes".
    static QString resultMessage(int files, int folders, qint64 hundredths,
                                 const QLocale &locale = QLocale());

private:
    void maybeYield();
    bool keepGoing();

    SearchTarget &m_target;
    FolderLister m_mp3Lister;
    std::function<void()> m_yield;
    std::function<void(const QString &, int)> m_skipped;
    qint64 m_intervalNs = 10'000'000;
    qint64 m_lastYieldNs = 0;
    QElapsedTimer m_clock;
    bool m_bBoucle = false;
    // MP3 names read together with the sub-folders during the folder phase, by folder, so that
    // every folder is read once per search.
    QHash<QString, QStringList> m_pendingFiles;
};
