#include "PanelTexts.h"

#include "FileSample.h"
#include "Genres.h"
#include "Id3v1.h"
#include "Mp3Header.h"
#include "clsMP3.h"

namespace
{

QString decimalPointOf(const QLocale &locale)
{
    const QString p = locale.decimalPoint();
    return p.isEmpty() ? QStringLiteral(".") : p;
}

// whole + fraction/10^digits written without trailing zeros and without group separators.
QString decimalText(qint64 whole, qint64 fraction, int digits, const QString &point)
{
    QString text = QString::number(whole);
    if (fraction == 0)
        return text;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    QString frac = QString::number(fraction);
    return text + point + QString(digits - frac.size(), QLatin1Char('0')) + frac;
}

QString megabytes(qint64 bytes, const QString &point)
{
    if (bytes <= 0)
        return QStringLiteral("0 Mo");
    // bytes / 1048576 to two decimals, halves to even, in whole numbers (exact for any length).
    constexpr qint64 mebi = 1048576;
    const qint64 whole = bytes / mebi, rest = bytes % mebi;
    qint64 hundredths = whole * 100 + (rest * 100) / mebi;
    const qint64 remainder = (rest * 100) % mebi;
    if (remainder * 2 > mebi || (remainder * 2 == mebi && hundredths % 2 != 0))
        ++hundredths;
    return decimalText(hundredths / 100, hundredths % 100, 2, point) + QStringLiteral(" Mo");
}

void fillHeaderTexts(PanelTexts &t, const Mp3Header &h, const QString &point)
{
    t.taille2 = QString::number(h.FileSize);
    t.seconds = h.seconds;
    t.duree2 = QString::number(h.seconds / 60) + QLatin1Char(':') +
               QString::number(h.seconds % 60).rightJustified(2, QLatin1Char('0'));
    t.mpg = QStringLiteral("MPEG ") + QString::number(h.Version) + QStringLiteral(".0 layer ") +
            QString::number(h.Layer);
    t.bitFrame = decimalText(h.Bitrate / 1000, h.Bitrate % 1000, 3, point) + QStringLiteral("kbit, ") +
                 QString::number(h.frames) + QStringLiteral(" frames");
    t.hzSon = QString::number(h.Frequency) + QStringLiteral("Hz ") + h.ChannelModeText;
    t.copyright2 = truthText(h.Copyright);
    t.original2 = truthText(h.original);
    t.crc2 = truthText(h.CRCProtected);
    t.emphasis2 = h.EmphasisText;
}

// Steps 4 to 9 of showing a file: its length, then (unless it is empty or its length cannot be
// read) its tag and its header. The file is opened once for both.
PanelTexts compute(const FileSample &s, Mp3Header &header, clsMP3 *analyser, const QLocale &locale)
{
    PanelTexts t;
    const QString point = decimalPointOf(locale);
    t.problem = s.problem();
    // A directory or a FIFO has no length as a file; neither has a missing file.
    t.fileLength = s.isRegular() ? s.size() : 0;
    t.tailleFichier = megabytes(t.fileLength, point);
    if (t.fileLength <= 0)
        return t;

    std::optional<Id3v1Tag> tag;
    if (s.hasTail())
        tag = parseId3v1(s.tail(), FileSample::TailSize);

    if (analyser != nullptr) {
        analyser->refreshFrom(s);
    } else {
        header.reset();
        if (s.opened())
            header.decode(s.head(), s.headSize(), s.size());
    }
    fillHeaderTexts(t, analyser != nullptr ? analyser->header() : header, point);

    if (tag) {
        t.hasTag = true;
        t.titre = tag->title;
        t.artiste = tag->artist;
        t.album = tag->album;
        t.annee = tag->year;
        t.commentaire = tag->comment;
        t.genreNum = QString::number(tag->genre);
        t.genreByte = tag->genre;
        t.track = tag->track;
        if (tag->genre < Genres::Count) {
            t.genreIndex = tag->genre;
            t.genreText = Genres::name(tag->genre);
        }
    }
    return t;
}

} // namespace

FileSample sampleForPanels(const QString &path, bool keepOpen)
{
    return FileSample::read(path, true, true, true, keepOpen);
}

PanelTexts panelTextsFor(const QString &path, const QLocale &locale)
{
    Mp3Header header;
    return compute(sampleForPanels(path), header, nullptr, locale);
}

PanelTexts panelTextsFor(const QString &path, Mp3Header &header, const QLocale &locale)
{
    return compute(sampleForPanels(path), header, nullptr, locale);
}

PanelTexts panelTextsFor(const FileSample &sample, Mp3Header &header, const QLocale &locale)
{
    return compute(sample, header, nullptr, locale);
}

PanelTexts panelTextsFor(const QString &path, clsMP3 &analyser, const QLocale &locale)
{
    analyser.setFilename(path);
    Mp3Header unused;
    return compute(sampleForPanels(path), unused, &analyser, locale);
}

QString SecondeEnHeure(qint64 seconds)
{
    // Rounded down, so the minutes and seconds stay in 0..59 for any count.
    qint64 hours = seconds / 3600, rest = seconds % 3600;
    if (rest < 0) {
        rest += 3600;
        --hours;
    }
    const qint64 minutes = rest / 60, secs = rest - minutes * 60;
    return QString::number(hours) + QStringLiteral(" Heures, ") + QString::number(minutes) +
           QStringLiteral(" Minutes et ") + QString::number(secs) + QStringLiteral(" Secondes");
}

QString truthText(bool value)
{
    return value ? QStringLiteral("Vrai") : QStringLiteral("Faux");
}

QString megabytesText(qint64 bytes, const QLocale &locale)
{
    return megabytes(bytes, decimalPointOf(locale));
}
