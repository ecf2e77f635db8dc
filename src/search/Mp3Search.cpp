/*
 * Searches a folder tree for MP3 files in two phases: folders are gathered level by level into the
 * target, then the files of each are added in that folder order. The folder phase already reads
 * the file names and keeps them in m_pendingFiles, so the file phase need not read those folders
 * again. m_bBoucle is the shared running flag: events run by the yield may clear it, so it is
 * tested after each point that can yield.
 */
#include "Mp3Search.h"

#include "SearchTarget.h"

namespace
{
const QString Mp3Pattern = QStringLiteral("*.mp3");
}

Mp3Search::Mp3Search(SearchTarget &target) : m_target(target), m_mp3Lister(Mp3Pattern)
{
    m_clock.start();
}

void Mp3Search::setYield(std::function<void()> yield, int intervalMs)
{
    m_yield = std::move(yield);
    m_intervalNs = qint64(intervalMs) * 1'000'000;
}

void Mp3Search::maybeYield()
{
    if (!m_yield)
        return;
    const qint64 now = m_clock.nsecsElapsed();
    // With an interval of 50 ms, calls less than 50,000,000 ns after the last yield return at
    // once.
    if (now - m_lastYieldNs < m_intervalNs)
        return;
    m_yield();
    // The clock is read again so that time spent in the yield does not count towards the next
    // interval.
    m_lastYieldNs = m_clock.nsecsElapsed();
}

bool Mp3Search::keepGoing()
{
    maybeYield();
    return m_bBoucle;
}

bool Mp3Search::run(const QString &startFolder, bool subFolders)
{
    m_bBoucle = true;
    m_pendingFiles.clear();
    m_lastYieldNs = m_clock.nsecsElapsed();
    // Drops the names still kept on every return, a stopped search included.
    struct ClearCache {
        QHash<QString, QStringList> &cache;
        ~ClearCache() { cache.clear(); }
    } clearCache{m_pendingFiles};

    m_target.clearResults();
    m_target.addFolder(startFolder);

    if (subFolders) {
        ListerDossiers(startFolder);
        if (!m_bBoucle)
            return false;
        // Indices first to count - 1 are one level of the tree. If the start folder (index 0) has
        // two sub-folders, the first turn lists 1 and 2; if these add four more, the next turn
        // lists 3 to 6. A level that adds nothing makes first equal to count and ends the loop.
        int first = 1;
        int count = m_target.folderCount();
        while (first < count) {
            for (int i = first; i < count; ++i) {
                ListerDossiers(m_target.folderAt(i));
                if (!m_bBoucle)
                    return false;
            }
            const int now = m_target.folderCount();
            maybeYield();
            if (!m_bBoucle)
                return false;
            first = count;
            count = now;
        }
    }
    m_target.setFolderCaption(folderCaption(m_target.folderCount()));

    for (int i = 0; i < m_target.folderCount(); ++i) {
        maybeYield();
        if (!m_bBoucle)
            return false;
        ListerMP3(m_target.folderAt(i));
    }
    if (!m_bBoucle)
        return false;
    m_bBoucle = false;
    return true;
}

void Mp3Search::ListerDossiers(const QString &F)
{
    // Files are asked for along with folders so that one directory read serves both phases. After
    // a stop the lists may be partial, and nothing of them is kept.
    const FolderLister::Content c = m_mp3Lister.list(F, true, true, [this] { return keepGoing(); });
    if (m_bBoucle && !c.readable) {
        if (m_skipped)
            m_skipped(F, c.error);
        // The empty list makes the file phase find an entry for this folder, so it is neither read
        // nor reported a second time.
        m_pendingFiles.insert(F, {}); // not tried again in the file phase
    }
    if (!m_bBoucle || !c.readable)
        return;
    m_pendingFiles.insert(F, c.files);
    for (const QString &path : c.folders)
        m_target.addFolder(path);
    maybeYield();
    if (!m_bBoucle)
        return;
    m_target.setFolderCaption(folderCaption(m_target.folderCount()));
}

void Mp3Search::ListerFichier(const QString &telRepertoire, const QString &telFiltre)
{
    QStringList names;
    const auto pending = m_pendingFiles.find(telRepertoire);
    // Kept names match only the MP3 pattern. Without sub-folders nothing was kept, and the folder
    // is read here.
    if (telFiltre == Mp3Pattern && pending != m_pendingFiles.end()) {
        names = std::move(*pending);
        m_pendingFiles.erase(pending);
    } else {
        FolderLister other(telFiltre);
        FolderLister &lister = telFiltre == Mp3Pattern ? m_mp3Lister : other;
        FolderLister::Content c = lister.list(telRepertoire, false, true, [this] { return keepGoing(); });
        if (m_bBoucle && !c.readable && m_skipped)
            m_skipped(telRepertoire, c.error);
        names = std::move(c.files);
    }
    if (!m_bBoucle || names.isEmpty())
        return;
    m_target.addFiles(names, FolderLister::withSlash(telRepertoire));
    maybeYield();
    if (!m_bBoucle)
        return;
    m_target.setFileCaption(fileCaption(m_target.fileCount()));
}

void Mp3Search::ListerMP3(const QString &F)
{
    ListerFichier(F, Mp3Pattern);
}

QString Mp3Search::folderCaption(int count)
{
    return QString::number(count) + QStringLiteral(" Dossiers trouvés");
}

QString Mp3Search::fileCaption(int count)
{
    return QString::number(count) + QStringLiteral(" MP3 trouvés");
}

QString Mp3Search::secondsText(qint64 hundredths, const QLocale &locale)
{
    // Examples with a point as decimal sign: 1200 gives "12", 1250 gives "12.5" and 1205 gives
    // "12.05". The padding to two digits keeps 5 hundredths from reading as 5 tenths.
    if (hundredths < 0)
        hundredths = 0;
    QString text = QString::number(hundredths / 100);
    const int frac = int(hundredths % 100);
    if (frac != 0) {
        QString digits = QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
        if (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += locale.decimalPoint() + digits;
    }
    return text;
}

QString Mp3Search::resultMessage(int files, int folders, qint64 hundredths, const QLocale &locale)
{
    return QString::number(files) + QStringLiteral(" MP3 trouvés dans ") + QString::number(folders) +
           QStringLiteral(" dossiers en ") + secondsText(hundredths, locale) + QStringLiteral(" secondes");
}
