#include "CompleteReading.h"

#include "ExactAnalysis.h"
#include "Genres.h"
#include "TagChange.h"
#include "clsMP3.h"

namespace
{

QString minutesAndSeconds(qint64 seconds)
{
    return QString::number(seconds / 60) + QLatin1Char(':') +
           QString::number(seconds % 60).rightJustified(2, QLatin1Char('0'));
}

// The detail panel from the exact analysis; the texts of the window's reset analyser when the file
// holds no frame header (as the window's own reading shows a file it cannot analyse).
void applyStream(PanelTexts &t, const std::optional<ExactStream> &s)
{
    if (!s) {
        t.duree2 = minutesAndSeconds(0);
        t.mpg = QStringLiteral("MPEG 0.0 layer 0");
        t.bitFrame = QStringLiteral("0kbit, 0 frames");
        t.hzSon = QStringLiteral("0Hz ");
        t.crc2 = t.copyright2 = t.original2 = truthText(false);
        t.emphasis2.clear();
        t.seconds = 0;
        return;
    }
    t.seconds = (s->durationMs + 500) / 1000;
    t.duree2 = minutesAndSeconds(t.seconds);
    t.mpg = QStringLiteral("MPEG ") + QString::number(s->versionCode) + QStringLiteral(".0 layer ") +
            QString::number(s->layerCode);
    t.bitFrame = QString::number(s->bitrate / 1000) + QStringLiteral("kbit, ") + QString::number(s->frames) +
                 QStringLiteral(" frames");
    t.hzSon = QString::number(s->sampleRate) + QStringLiteral("Hz ") + s->channelMode;
    t.crc2 = truthText(s->crc);
    t.copyright2 = truthText(s->copyright);
    t.original2 = truthText(s->original);
    t.emphasis2 = s->emphasis;
}

// The tag editor from the ID3v2 tag: each text whole; a frame the tag lacks leaves the ID3v1 text
// (a tag holding a picture alone does not empty the editor). The genre list holds the 148 names of
// the table: a genre that is none of them leaves the ID3v1 genre.
void applyId3v2(PanelTexts &t, const Id3v2Texts &v2)
{
    t.hasId3v2 = true;
    const std::pair<QString *, const QString *> texts[] = {{&t.titre, &v2.title},
                                                           {&t.artiste, &v2.artist},
                                                           {&t.album, &v2.album},
                                                           {&t.commentaire, &v2.comment}};
    for (const auto &[shown, read] : texts)
        if (!read->isEmpty())
            *shown = *read;
    if (v2.year > 0 && v2.year <= 9999)
        t.annee = QString::number(v2.year);
    if (const std::optional<int> genre =
            v2.genre.isEmpty() ? std::nullopt : TagRules::genreFromText(v2.genre)) {
        t.genreIndex = *genre;
        t.genreText = Genres::name(*genre);
    }
}

PanelTexts completed(PanelTexts t, const QString &path)
{
    if (t.fileLength <= 0)
        return t; // an empty or unreadable file: the reset state, as in the other reading
    applyExactAnalysis(t, analyseExactly(path, t.hasTag));
    t.taille2 = QString::number(t.fileLength); // the true size, whatever the first 4096 bytes hold
    return t;
}

} // namespace

void applyExactAnalysis(PanelTexts &t, const ExactAnalysis &a)
{
    applyStream(t, a.stream);
    if (a.id3v2)
        applyId3v2(t, *a.id3v2);
}

PanelTexts completePanelTextsFor(const QString &path, const QLocale &locale)
{
    return completed(panelTextsFor(path, locale), path);
}

PanelTexts completePanelTextsFor(const QString &path, clsMP3 &analyser, const QLocale &locale)
{
    return completed(panelTextsFor(path, analyser, locale), path);
}
