#pragma once
// Every text that the main window shows for one file (detail panel, size, tag editor), computed
// from the file alone. The main window and the catalogue add both show / store exactly these texts.

#include "Genres.h"

#include <QLocale>
#include <QString>
#include <QtGlobal>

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

class clsMP3;

// The texts for the file at path, with numbers written in the given locale's decimal separator.
PanelTexts panelTextsFor(const QString &path, const QLocale &locale = QLocale());
struct Mp3Header;
// The same, with the decoded header values left in header.
PanelTexts panelTextsFor(const QString &path, Mp3Header &header, const QLocale &locale);
// The same with the given analyser, which is given the path and keeps the values of this analysis
// (the main window's analyser, whose values other commands read afterwards).
PanelTexts panelTextsFor(const QString &path, clsMP3 &analyser, const QLocale &locale = QLocale());

class FileSample;
// The bytes the panels need from path (as the calls above read them); with keepOpen, the file read
// stays open in the sample, for a caller that asks more of it.
FileSample sampleForPanels(const QString &path, bool keepOpen = false);
// The texts for a sample read by sampleForPanels().
PanelTexts panelTextsFor(const FileSample &sample, Mp3Header &header, const QLocale &locale);

// Whole seconds to "H Heures, M Minutes et S Secondes".
QString SecondeEnHeure(qint64 seconds);

// The truth words of the displays: always "Vrai" / "Faux".
QString truthText(bool value);

// Byte count to "3,4 Mo": Mo rounded to 2 decimals (halves to even), no trailing zeros.
QString megabytesText(qint64 bytes, const QLocale &locale = QLocale());
