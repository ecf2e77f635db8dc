#pragma once
// Every text that the main window shows for one file (detail panel, size, tag editor), computed
// from the file alone. The main window and the catalogue add both show / store exactly these texts.

#include "Genres.h"

#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <string_view>

struct PanelTexts {
    // lblTailleFichier: size in Mo, "0 Mo" when the length is 0 or unreadable.
    QString tailleFichier = QStringLiteral("0 Mo");
    qint64 fileLength = 0; // length read for lblTailleFichier (0 when unreadable)

    // Detail panel; all empty in the reset state (a 0-byte or unreadable file).
    QString taille2;    // lblTaille2   "4000000"
    QString duree2;     // lblDuree2    "4:09"
    QString mpg;        // lblMpg       "MPEG 3.0 layer 1"
    QString bitFrame;   // lblBitFrame  "128kbit, 9592 frames"
    QString hzSon;      // lblHzSon     "44100Hz Joint Stereo"
    QString crc2;       // lblCrc2      "Vrai" / "Faux"
    QString copyright2; // lblCopyright2
    QString original2;  // lblOriginal2
    QString emphasis2;  // lblEmphasis2 "None"
    qint64 seconds = 0; // the duration lblDuree2 shows, in whole seconds (what the totals add)

    // Tag editor; empty texts and the genre "Other" without a tag.
    bool hasTag = false;
    QString titre, artiste, album, annee, commentaire;
    int genreIndex = Genres::Other;                  // index selected in the genre list (0..Genres::Last)
    QString genreText = Genres::name(Genres::Other); // the name the genre list shows
    QString genreNum;      // lblGenreNum: tag genre byte in decimal ("" without a tag)
    int genreByte = -1;    // the tag's genre byte 0..255 (-1 without a tag)
    int track = 0;         // the ID3v1.1 track number (0: none)
    bool hasId3v2 = false; // the complete reading filled the editor from an ID3v2 tag

    // Why the file could not be read ("" when it could): missing, not a regular file, refused.
    // The panels show nothing of it; the command-line tool reports it.
    QString problem;
};

// A short UTF-8 text held in place, for texts whose longest form is known (no allocation).
template <int Capacity> class InlineText
{
public:
    const char *data() const { return m_data; }
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    std::string_view view() const { return {m_data, size_t(m_size)}; }
    QString toString() const { return QString::fromUtf8(m_data, m_size); }

    // For writers: the first free byte, then the end of what they wrote there.
    char *end() { return m_data + m_size; }
    void setEnd(const char *end)
    {
        Q_ASSERT(end >= m_data && end - m_data <= Capacity);
        m_size = int(end - m_data);
    }
    void clear() { m_size = 0; }

private:
    int m_size = 0;
    char m_data[Capacity];
};

// The numbers' decimal separator of a locale, as UTF-8 ("." when the locale has none), taken once
// for the texts of many files.
class DecimalPoint
{
public:
    explicit DecimalPoint(const QLocale &locale = QLocale());
    std::string_view view() const { return {m_bytes, size_t(m_size)}; }

private:
    char m_bytes[16];
    int m_size = 0;
};

// The same texts as PanelTexts, as UTF-8 bytes written in place: for outputs that write the texts of
// many files (trakola-cli info). PanelTexts is made of these texts, so the two never differ.
struct PanelBytes {
    InlineText<48> tailleFichier;
    qint64 fileLength = 0;

    // The detail panel, shown when the length is not 0 (every text below empty otherwise).
    bool detailsShown = false;
    InlineText<24> taille2;
    InlineText<48> duree2;
    InlineText<32> mpg;
    InlineText<80> bitFrame;
    InlineText<48> hzSon;
    bool crc = false, copyright = false, original = false; // as truthText()
    InlineText<24> emphasis2;
    qint64 seconds = 0;

    // The tag texts (a 30-byte Windows-1252 field takes at most 90 UTF-8 bytes).
    bool hasTag = false;
    InlineText<90> titre, artiste, album, commentaire;
    InlineText<12> annee;
    int genreByte = -1;     // 0..255, -1 without a tag
    InlineText<4> genreNum; // the genre byte in decimal ("" without a tag)
    int track = 0;

    // As PanelTexts::problem.
    QString problem;

    // The genre list's index and name, and lblGenreNum's text.
    int genreIndex() const { return genreByte >= 0 && genreByte < Genres::Count ? genreByte : Genres::Other; }
    const char *genreName() const { return Genres::latin1Name(genreIndex()); }
};

class FileSample;
struct Mp3Header;
// The texts of a sample read by sampleForPanels(), with the decoded header values left in header.
PanelBytes panelBytesFor(const FileSample &sample, Mp3Header &header, const DecimalPoint &point);

class clsMP3;

// The texts for the file at path, with numbers written in the given locale's decimal separator.
PanelTexts panelTextsFor(const QString &path, const QLocale &locale = QLocale());
// The same, with the decoded header values left in header.
PanelTexts panelTextsFor(const QString &path, Mp3Header &header, const QLocale &locale);
// The same with the given analyser, which is given the path and keeps the values of this analysis
// (the main window's analyser, whose values other commands read afterwards).
PanelTexts panelTextsFor(const QString &path, clsMP3 &analyser, const QLocale &locale = QLocale());

// The bytes the panels need from path (as the calls above read them); with keepOpen, the file read
// stays open in the sample, for a caller that asks more of it.
FileSample sampleForPanels(const QString &path, bool keepOpen = false);
// The same for a name already encoded (PathCodec::encode()); askInMemory as FileSample::read().
FileSample sampleForPanels(const QByteArray &encodedPath, bool keepOpen = false, bool askInMemory = false);
// The texts for a sample read by sampleForPanels().
PanelTexts panelTextsFor(const FileSample &sample, Mp3Header &header, const QLocale &locale);

// Whole seconds to "H Heures, M Minutes et S Secondes".
QString SecondeEnHeure(qint64 seconds);

// The truth words of the displays: always "Vrai" / "Faux".
QString truthText(bool value);
const char *truthWord(bool value);

// Byte count to "3,4 Mo": Mo rounded to 2 decimals (halves to even), no trailing zeros.
QString megabytesText(qint64 bytes, const QLocale &locale = QLocale());
