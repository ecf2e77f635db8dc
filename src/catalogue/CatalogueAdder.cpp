/*
 * Turns each file's panel texts into a record and hands it to a sink, either one call at a time or
 * in a loop over many files. In the loop, finish() closes both a full run and a stopped one, while
 * a refused record returns at once without it.
 */
#include "CatalogueAdder.h"

#include "CompleteReading.h"
#include "PanelTexts.h"
#include "PathCodec.h"
#include "ReadAhead.h"
#include "RecordFilling.h"
#include "RecordSink.h"

CatalogueAdder::CatalogueAdder(RecordSink &sink, const AddOptions &options) : m_sink(sink), m_options(options)
{
}

bool CatalogueAdder::addFile(const PanelTexts &texts, const QString &fullPath, const QString &fileName)
{
    // Counted before the sink answers, so a refused file is included.
    ++m_taken;
    return m_sink.take(
        fullPath, recordValues(texts, storedName(fullPath, fileName, m_options), m_options.ArchiveAjout));
}

bool CatalogueAdder::finish()
{
    return m_sink.finish();
}

CatalogueAdder::Outcome CatalogueAdder::addAll(const QStringList &fileFolders, const QStringList &fileNames,
                                               const QLocale &locale)
{
    QStringList paths;
    paths.reserve(fileNames.size());
    // Joined without a separator: each folder must already end in /, and fileFolders needs an
    // entry for every name.
    for (qsizetype i = 0; i < fileNames.size(); ++i)
        paths.append(fileFolders.at(i) + fileNames.at(i));
    return addAll(
        int(paths.size()), [&paths](int index) { return paths.at(index); }, locale);
}

CatalogueAdder::Outcome CatalogueAdder::addAll(int count, const PathAt &pathAt, const QLocale &locale)
{
    const int total = count;
    ReadAhead ahead(count, pathAt);
    for (int i = 0; i < total; ++i) {
        if (m_stop && m_stop->isRequested()) {
            ahead.stop();
            return finish() ? Outcome::Stopped : Outcome::Refused;
        }
        if (m_progress)
            m_progress(i, total);
        ahead.reached(i);
        const QString path = pathAt(i);
        // Stored names went through displayed(), so the path must too; otherwise a name that is
        // not UTF-8 would not match its own row.
        if (!m_skipStored.isEmpty() && m_skipStored.contains(PathCodec::displayed(path))) {
            ++m_skipped;
            continue;
        }
        const PanelTexts texts =
            m_complete ? completePanelTextsFor(path, locale) : panelTextsFor(path, locale);
        if (!texts.problem.isEmpty() && m_unreadable)
            m_unreadable(path, texts.problem);
        // Without any / lastIndexOf gives -1, and mid(0) keeps the whole path as the name.
        if (!addFile(texts, path, path.mid(path.lastIndexOf(QLatin1Char('/')) + 1)))
            return Outcome::Refused;
    }
    return finish() ? Outcome::Done : Outcome::Refused;
}
