#pragma once
// The complete reading of a file, the one the user may choose for the windows ("Lecture complète
// des fichiers") and that trakola-cli add --exact stores: the texts of the window's own reading
// (size, ID3v1 tag), with the detail panel filled from the exact analysis of the whole file (true
// duration, average bit rate and frame count of a VBR file, the audio frames' sampling rate and
// mode) and the tag editor from the ID3v2 tag when the file has one, texts whole. The text formats
// are the panels' own: "MPEG 3.0 layer 1" keeps the header's codes, so that catalogue rows stay
// comparable with those of the other reading.

#include "PanelTexts.h"

class clsMP3;
struct ExactAnalysis;

// The texts of the complete reading of the file at path; the analyser, when given, is given the
// path and keeps the values of the window's reading (its first 4096 bytes).
PanelTexts completePanelTextsFor(const QString &path, const QLocale &locale = QLocale());
PanelTexts completePanelTextsFor(const QString &path, clsMP3 &analyser, const QLocale &locale = QLocale());

// The window's texts t, read from the same file, with what the exact analysis a found in place.
void applyExactAnalysis(PanelTexts &t, const ExactAnalysis &a);
