#pragma once
// What trakola-cli info knows of one file, and how it writes it out: the readable block (the panels'
// captions and texts) or the JSON object (typed values, the panel texts under "display").

#include "ExactResult.h"
#include "Mp3Header.h"
#include "PanelTexts.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

#include <optional>

// What is known of one file.
struct FileReport {
    QByteArray name;        // the path's bytes
    bool nameIsText = true; // the name is UTF-8 (no escaped byte): name is also its output text
    QString path;           // the name as decoded by PathCodec, when it is not text
    PanelBytes texts;
    Mp3Header header;
    std::optional<ExactAnalysis> exact;
    std::optional<int> attributes; // for --json: the file's attribute word (nothing when missing)

    // The window's scan accepted a frame header.
    bool headerFound() const { return header.FrameSize != 0 && header.Bitrate != 0; }
    // The file could be read (a header could have been looked for).
    bool read() const { return texts.problem.isEmpty() && texts.fileLength > 0; }
};

// The file's path as text (PathCodec::decode()), for the rare uses that need it.
QString pathOf(const FileReport &r);

namespace InfoOutput
{

// Appends the file's JSON object to buffer, as a member of the array (after a comma unless it is
// the first), or its readable block (after an empty line unless it is the first; terminal: names
// shown escaped).
void appendJson(QByteArray &buffer, QStringEncoder &encoder, const FileReport &r, bool first, bool exact);
void appendBlock(QByteArray &buffer, QStringEncoder &encoder, const FileReport &r, bool first, bool terminal);

} // namespace InfoOutput
