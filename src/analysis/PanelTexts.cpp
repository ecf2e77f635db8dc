#include "PanelTexts.h"

#include "DecimalDigits.h"
#include "FileSample.h"
#include "Genres.h"
#include "Id3v1.h"
#include "Mp3Header.h"
#include "Windows1252.h"
#include "clsMP3.h"

#include <cstring>

namespace
{

char *put(char *to, std::string_view text)
{
    if (!text.empty()) // an empty view may hold no pointer at all, which memcpy may not be given
        std::memcpy(to, text.data(), text.size());
    return to + text.size();
}

// The ASCII text of one of the header's names ("Joint Stereo", "None").
char *putAscii(char *to, const QString &text)
{
    for (const QChar c : text)
        *to++ = char(c.unicode());
    return to;
}

// whole + fraction/10^digits written without trailing zeros and without group separators.
char *putDecimal(char *to, qint64 whole, qint64 fraction, int digits, std::string_view point)
{
    to = DecimalDigits::write(to, whole);
    if (fraction == 0)
        return to;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    to = put(to, point);
    for (int i = digits - 1; i >= 0; --i, fraction /= 10)
        to[i] = char('0' + fraction % 10); // from the right: the leading zeros last
    return to + digits;
}

char *putMegabytes(char *to, qint64 bytes, std::string_view point)
{
    if (bytes <= 0)
        return put(to, "0 Mo");
    // bytes / 1048576 to two decimals, halves to even, in whole numbers (exact for any length).
    constexpr qint64 mebi = 1048576;
    const qint64 whole = bytes / mebi, rest = bytes % mebi;
    qint64 hundredths = whole * 100 + (rest * 100) / mebi;
    const qint64 remainder = (rest * 100) % mebi;
    if (remainder * 2 > mebi || (remainder * 2 == mebi && hundredths % 2 != 0))
        ++hundredths;
    return put(putDecimal(to, hundredths / 100, hundredths % 100, 2, point), " Mo");
}

template <int N> void setMegabytes(InlineText<N> &text, qint64 bytes, std::string_view point)
{
    text.setEnd(putMegabytes(text.end(), bytes, point));
}

void fillHeaderTexts(PanelBytes &t, const Mp3Header &h, std::string_view point)
{
    t.detailsShown = true;
    t.taille2.setEnd(DecimalDigits::write(t.taille2.end(), h.FileSize));
    t.seconds = h.seconds;
    char *p = DecimalDigits::write(t.duree2.end(), h.seconds / 60);
    *p++ = ':';
    // The seconds on two digits, as rightJustified(2, '0') pads them.
    const qint64 seconds = h.seconds % 60;
    if (seconds >= 0 && seconds < 10)
        *p++ = '0';
    t.duree2.setEnd(DecimalDigits::write(p, seconds));
    p = put(t.mpg.end(), "MPEG ");
    p = put(DecimalDigits::write(p, h.Version), ".0 layer ");
    t.mpg.setEnd(DecimalDigits::write(p, h.Layer));
    p = putDecimal(t.bitFrame.end(), h.Bitrate / 1000, h.Bitrate % 1000, 3, point);
    p = put(DecimalDigits::write(put(p, "kbit, "), h.frames), " frames");
    t.bitFrame.setEnd(p);
    p = put(DecimalDigits::write(t.hzSon.end(), h.Frequency), "Hz ");
    t.hzSon.setEnd(putAscii(p, h.ChannelModeText));
    t.copyright = h.Copyright;
    t.original = h.original;
    t.crc = h.CRCProtected;
    t.emphasis2.setEnd(putAscii(t.emphasis2.end(), h.EmphasisText));
}

// An ID3v1 text field as the tag reader takes it.
template <int N> void setField(InlineText<N> &text, const char *field, int width)
{
    text.setEnd(Windows1252::writeUtf8(text.end(), field, Id3v1Layout::textLength(field, width)));
}

// Steps 4 to 9 of showing a file: its length, then (unless it is empty or its length cannot be
// read) its tag and its header. The file is opened once for both.
PanelBytes compute(const FileSample &s, Mp3Header &header, clsMP3 *analyser, std::string_view point)
{
    PanelBytes t;
    if (s.status() != FileSample::Status::Ok)
        t.problem = s.problem();
    // A directory or a FIFO has no length as a file; neither has a missing file.
    t.fileLength = s.isRegular() ? s.size() : 0;
    setMegabytes(t.tailleFichier, t.fileLength, point);
    if (t.fileLength <= 0)
        return t;

    if (analyser != nullptr) {
        analyser->refreshFrom(s);
    } else {
        header.reset();
        if (s.opened())
            header.decode(s.head(), s.headSize(), s.size());
    }
    fillHeaderTexts(t, analyser != nullptr ? analyser->header() : header, point);

    // The tag block as parseId3v1() reads it, its texts written as UTF-8 at once.
    const char *b = s.tail();
    if (s.hasTail() && Id3v1Layout::isTag(b)) {
        using namespace Id3v1Layout;
        t.hasTag = true;
        setField(t.titre, b + TitleAt, TextWidth);
        setField(t.artiste, b + ArtistAt, TextWidth);
        setField(t.album, b + AlbumAt, TextWidth);
        setField(t.annee, b + YearAt, YearWidth);
        setField(t.commentaire, b + CommentAt, TextWidth);
        t.track = track(b);
        t.genreByte = quint8(b[GenreAt]);
        t.genreNum.setEnd(DecimalDigits::write(t.genreNum.end(), t.genreByte));
    }
    return t;
}

PanelTexts textsOf(const PanelBytes &b)
{
    PanelTexts t;
    t.problem = b.problem;
    t.fileLength = b.fileLength;
    t.tailleFichier = b.tailleFichier.toString();
    if (b.detailsShown) {
        t.taille2 = b.taille2.toString();
        t.duree2 = b.duree2.toString();
        t.mpg = b.mpg.toString();
        t.bitFrame = b.bitFrame.toString();
        t.hzSon = b.hzSon.toString();
        t.crc2 = truthText(b.crc);
        t.copyright2 = truthText(b.copyright);
        t.original2 = truthText(b.original);
        t.emphasis2 = b.emphasis2.toString();
        t.seconds = b.seconds;
    }
    if (b.hasTag) {
        t.hasTag = true;
        t.titre = b.titre.toString();
        t.artiste = b.artiste.toString();
        t.album = b.album.toString();
        t.annee = b.annee.toString();
        t.commentaire = b.commentaire.toString();
        t.genreNum = b.genreNum.toString();
        t.genreByte = b.genreByte;
        t.track = b.track;
        t.genreIndex = b.genreIndex();
        t.genreText = Genres::name(t.genreIndex);
    }
    return t;
}

PanelTexts compute(const FileSample &s, Mp3Header &header, clsMP3 *analyser, const QLocale &locale)
{
    const DecimalPoint point(locale);
    return textsOf(compute(s, header, analyser, point.view()));
}

} // namespace

DecimalPoint::DecimalPoint(const QLocale &locale)
{
    QByteArray p = locale.decimalPoint().toUtf8();
    if (p.isEmpty() || p.size() > qsizetype(sizeof m_bytes))
        p = ".";
    std::memcpy(m_bytes, p.constData(), size_t(p.size()));
    m_size = int(p.size());
}

PanelBytes panelBytesFor(const FileSample &sample, Mp3Header &header, const DecimalPoint &point)
{
    return compute(sample, header, nullptr, point.view());
}

FileSample sampleForPanels(const QString &path, bool keepOpen)
{
    return FileSample::read(path, true, true, true, keepOpen);
}

FileSample sampleForPanels(const QByteArray &encodedPath, bool keepOpen, bool askInMemory)
{
    return FileSample::read(encodedPath, true, true, true, keepOpen, askInMemory);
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

const char *truthWord(bool value)
{
    return value ? "Vrai" : "Faux";
}

QString truthText(bool value)
{
    return QString::fromLatin1(truthWord(value));
}

QString megabytesText(qint64 bytes, const QLocale &locale)
{
    InlineText<48> text;
    setMegabytes(text, bytes, DecimalPoint(locale).view());
    return text.toString();
}
