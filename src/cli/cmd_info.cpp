// trakola-cli info: the texts of the detail and tag panels for each file, as the main window
// shows them (the same panelTextsFor()), as readable blocks or as one JSON array of typed values
// (with the panel texts under "display"); with --exact, also the whole-file analysis players make.
#include "Commands.h"
#include "PathCodec.h"

#include "CliSupport.h"
#include "CommandLine.h"
#include "ExactResult.h"
#include "FileAttributes.h"
#include "FileSample.h"
#include "Genres.h"
#include "HelperProgram.h"
#include "JsonObject.h"
#include "Mp3Header.h"
#include "PanelTexts.h"
#include "PosixFile.h"
#include "ReadAhead.h"
#include "StdoutWriter.h"

#include <QFile>
#include <QLocale>
#include <QString>
#include <QTextStream>

#include <climits>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace
{

QString usage()
{
    return QStringLiteral(
        "Utilisation : trakola-cli info [--json] [--exact] [--files-from FICHIER [--null]] FICHIER...\n"
        "  --json              un tableau JSON, un objet par fichier, dans l'ordre donné (valeurs typées,\n"
        "                      textes des panneaux sous « display »)\n"
        "  --exact             analyse du fichier entier : première trame après le tag ID3v2, durée et\n"
        "                      nombre de trames de l'en-tête Xing/Info ou VBRI, sinon des trames\n"
        "                      elles-mêmes (parcourues une à une quand le débit varie), tag ID3v2\n"
        "  --files-from F      lit les chemins dans F (un par ligne ; « - » = entrée standard)\n"
        "  --null              avec --files-from : chemins séparés par des caractères NUL\n");
}

const char kNoHeader[] = "Aucun en-tête MPEG trouvé dans les 4096 premiers octets";

struct Field {
    const char *jsonKey;
    const char *caption;
    QString PanelTexts::*text;
};

// Key, readable caption and text, in the order of the "display" objects.
const Field kFields[] = {
    {"Taille", "Taille", &PanelTexts::tailleFichier},
    {"Octets", "Taille octets", &PanelTexts::taille2},
    {"Durée", "Durée", &PanelTexts::duree2},
    {"Type", "Type", &PanelTexts::mpg},
    {"Debit", "Débit", &PanelTexts::bitFrame},
    {"Mode", "Mode", &PanelTexts::hzSon},
    {"CRC", "CRC", &PanelTexts::crc2},
    {"Copyright", "Copyright", &PanelTexts::copyright2},
    {"Original", "Original", &PanelTexts::original2},
    {"Emphasis", "Emphasis", &PanelTexts::emphasis2},
    {"Titre", "Titre", &PanelTexts::titre},
    {"Artiste", "Artiste", &PanelTexts::artiste},
    {"Album", "Album", &PanelTexts::album},
    {"Année", "Année", &PanelTexts::annee},
    {"Commentaire", "Commentaire", &PanelTexts::commentaire},
    {"Genre", "Genre", &PanelTexts::genreText},
    {"GenreNum", "N° de genre", &PanelTexts::genreNum},
};

// What is known of one file.
struct FileReport {
    QString path;
    PanelTexts texts;
    Mp3Header header;
    std::optional<ExactAnalysis> exact;
    std::optional<int> attributes; // for --json: the file's attribute word (nothing when missing)

    // The window's scan accepted a frame header.
    bool headerFound() const { return header.FrameSize != 0 && header.Bitrate != 0; }
    // The file could be read (a header could have been looked for).
    bool read() const { return texts.problem.isEmpty() && texts.fileLength > 0; }
};

// The members that the window's header and the exact analysis share, in this order.
struct StreamMembers {
    QString version, layer;
    qint64 bitrate, sampleRate;
    QString channelMode;
    bool crc, copyright, original;
    QString emphasis;
    bool padding, privateBit;
    qint64 frameSize, frames;
};

void appendStream(JsonObject &o, const StreamMembers &m)
{
    o.string("version", m.version);
    o.string("layer", m.layer);
    o.integer("bitrate", m.bitrate);
    o.integer("sample_rate", m.sampleRate);
    o.string("channel_mode", m.channelMode);
    o.boolean("crc", m.crc);
    o.boolean("copyright", m.copyright);
    o.boolean("original", m.original);
    o.string("emphasis", m.emphasis);
    o.boolean("padding", m.padding);
    o.boolean("private", m.privateBit);
    o.integer("frame_size", m.frameSize);
    o.integer("frames", m.frames);
}

void appendMpeg(JsonObject &o, const Mp3Header &h)
{
    o.begin("mpeg");
    appendStream(o,
                 {h.VersionText, h.LayerText, h.Bitrate, h.Frequency, h.ChannelModeText, h.CRCProtected,
                  h.Copyright, h.original, h.EmphasisText, h.Padding, h.PrivateBit, h.FrameSize, h.frames});
    o.integer("duration", h.seconds); // whole seconds, as the window estimates them
    o.end();
}

void appendId3v1(JsonObject &o, const PanelTexts &t)
{
    o.begin("id3v1");
    o.string("title", t.titre);
    o.string("artist", t.artiste);
    o.string("album", t.album);
    o.string("year", t.annee);
    o.string("comment", t.commentaire);
    if (t.track != 0)
        o.integer("track", t.track);
    else
        o.null("track");
    if (t.genreByte <= Genres::Last)
        o.string("genre", Genres::name(t.genreByte));
    else
        o.null("genre");
    o.integer("genre_number", t.genreByte);
    o.end();
}

void appendFileAttributes(JsonObject &o, const std::optional<int> &value)
{
    if (!value) {
        o.null("attributes");
        return;
    }
    appendAttributes(o, *value);
}

void appendExact(JsonObject &o, const ExactAnalysis &a)
{
    o.begin("exact");
    if (const std::optional<ExactStream> &s = a.stream) {
        o.begin("mpeg");
        appendStream(o,
                     {s->version, s->layer, s->bitrate, s->sampleRate, s->channelMode, s->crc, s->copyright,
                      s->original, s->emphasis, s->padding, s->privateBit, s->frameSize, s->frames});
        o.thousandths("duration", s->durationMs);
        if (s->vbrHeader.isEmpty())
            o.null("vbr_header");
        else
            o.string("vbr_header", s->vbrHeader);
        o.integer("first_frame_offset", s->firstFrameOffset);
        o.integer("audio_bytes", s->audioBytes);
        o.end();
    } else {
        o.null("mpeg");
    }
    if (const std::optional<Id3v2Texts> &t = a.id3v2) {
        o.begin("id3v2");
        o.string("version", t->version);
        o.string("title", t->title);
        o.string("artist", t->artist);
        o.string("album", t->album);
        if (t->year != 0)
            o.integer("year", t->year);
        else
            o.null("year");
        o.string("comment", t->comment);
        o.string("genre", t->genre);
        if (t->track != 0)
            o.integer("track", t->track);
        else
            o.null("track");
        o.end();
    } else {
        o.null("id3v2");
    }
    o.end();
}

void appendJson(StdoutWriter &out, const FileReport &r, bool first, bool exact)
{
    out.append(first ? "\n  " : ",\n  ");
    JsonObject o(out);
    o.string("path", r.path);
    if (r.texts.problem.isEmpty())
        o.integer("size", r.texts.fileLength);
    else
        o.null("size");
    if (r.headerFound())
        appendMpeg(o, r.header);
    else
        o.null("mpeg");
    if (r.texts.hasTag)
        appendId3v1(o, r.texts);
    else
        o.null("id3v1");
    appendFileAttributes(o, r.attributes);
    if (r.exact)
        appendExact(o, *r.exact);
    else if (exact)
        o.null("exact"); // the file could not be read
    o.begin("display");
    o.string("Chemin", r.path);
    for (const Field &f : kFields)
        o.string(f.jsonKey, r.texts.*f.text);
    o.end();
    o.finish();
}

// The readable lines: "Caption : text", every text escaped on a terminal.
class Block
{
public:
    Block(StdoutWriter &out, bool terminal) : m_out(out), m_terminal(terminal) {}
    void line(const char *caption, const QString &text)
    {
        m_out.append(caption);
        m_out.append(" : ");
        m_out.appendLine(m_terminal ? CliSupport::terminalSafe(PathCodec::displayed(text)) : text);
    }
    void line(const char *text) { m_out.appendLine(QString::fromUtf8(text)); }

private:
    StdoutWriter &m_out;
    const bool m_terminal;
};

QString minutesText(qint64 milliseconds)
{
    const qint64 seconds = (milliseconds + 500) / 1000;
    return QString::number(seconds / 60) + QLatin1Char(':') +
           QString::number(seconds % 60).rightJustified(2, QLatin1Char('0'));
}

void appendExactLines(Block &b, const ExactAnalysis &a)
{
    if (const std::optional<ExactStream> &s = a.stream) {
        b.line("Exact : version", s->version);
        b.line("Exact : couche", s->layer);
        b.line("Exact : débit", QString::number(s->bitrate / 1000) + QStringLiteral(" kbit/s") +
                                    (s->averaged ? QStringLiteral(" (moyen)") : QString()));
        b.line("Exact : fréquence", QString::number(s->sampleRate) + QStringLiteral(" Hz"));
        b.line("Exact : mode", s->channelMode);
        b.line("Exact : trames", QString::number(s->frames));
        b.line("Exact : durée", minutesText(s->durationMs));
        b.line("Exact : millisecondes", QString::number(s->durationMs));
        b.line("Exact : en-tête VBR", s->vbrHeader.isEmpty() ? QStringLiteral("aucun") : s->vbrHeader);
        b.line("Exact : première trame", QStringLiteral("octet ") + QString::number(s->firstFrameOffset));
    } else {
        b.line("Aucun en-tête MPEG trouvé dans le fichier");
    }
    if (const std::optional<Id3v2Texts> &t = a.id3v2) {
        b.line("ID3v2", t->version);
        b.line("ID3v2 titre", t->title);
        b.line("ID3v2 artiste", t->artist);
        b.line("ID3v2 album", t->album);
        b.line("ID3v2 année", t->year != 0 ? QString::number(t->year) : QString());
        b.line("ID3v2 commentaire", t->comment);
        b.line("ID3v2 genre", t->genre);
        b.line("ID3v2 piste", t->track != 0 ? QString::number(t->track) : QString());
    } else {
        b.line("ID3v2", QStringLiteral("aucun"));
    }
}

void appendBlock(StdoutWriter &out, const FileReport &r, bool first, bool terminal)
{
    if (!first)
        out.append('\n');
    Block b(out, terminal);
    b.line("Chemin", r.path);
    for (const Field &f : kFields)
        b.line(f.caption, r.texts.*f.text);
    if (r.read() && !r.headerFound())
        b.line(kNoHeader);
    if (r.exact)
        appendExactLines(b, *r.exact);
}

// The paths listed in a file (or standard input), one per line or NUL-separated, read a block at a
// time. A line longer than any path the system takes (PATH_MAX bytes) is no path: it is reported
// with its number (tooLong) and left out, and only PATH_MAX of its bytes are ever held, so that
// no input (/dev/zero) grows the reader's memory. False with errno set when the list cannot be read.
bool readList(const QString &from, bool nulSeparated, QStringList &into, int &tooLong)
{
    QFile f;
    bool opened = from == QLatin1String("-")
                      ? f.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered)
                      : (f.setFileName(from), f.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    if (!opened)
        return false;
    const char sep = nulSeparated ? '\0' : '\n';
    QByteArray block(1 << 16, Qt::Uninitialized);
    QByteArray current;
    bool skipping = false;
    qint64 number = 1;
    const auto endLine = [&] {
        if (!skipping && !current.isEmpty())
            into.append(PathCodec::decode(current));
        current.clear();
        skipping = false;
        ++number;
    };
    for (;;) {
        const qint64 n = f.read(block.data(), block.size());
        if (n < 0)
            return false;
        if (n == 0)
            break;
        qsizetype start = 0;
        while (start < n) {
            const char *at =
                static_cast<const char *>(std::memchr(block.constData() + start, sep, size_t(n - start)));
            const qsizetype end = at ? at - block.constData() : qsizetype(n);
            if (!skipping) {
                current.append(block.constData() + start, end - start);
                if (current.size() > PATH_MAX) {
                    QTextStream(stderr)
                        << "trakola-cli info : " << CliSupport::terminalSafe(PathCodec::displayed(from))
                        << ", ligne " << number << " : plus longue que le plus long chemin possible ("
                        << PATH_MAX << " octets), laissée de côté\n";
                    ++tooLong;
                    skipping = true;
                    current.clear();
                }
            }
            if (!at)
                break;
            endLine();
            start = end + 1;
        }
    }
    endLine();
    return true;
}

// Why a list could not be read, in French.
QString listProblem(const QString &from)
{
    const std::optional<struct stat> st = PosixFile::status(PathCodec::encode(from));
    if (!st)
        return errno == ENOENT ? QStringLiteral("fichier introuvable") : QStringLiteral("inaccessible");
    if (S_ISDIR(st->st_mode))
        return QStringLiteral("c'est un dossier");
    return QStringLiteral("lecture refusée");
}

} // namespace

int cmdInfo(const QStringList &args, StdoutWriter &out, ExactReader exactReader)
{
    CommandLine line(usage());
    line.addFlag(QStringLiteral("json"));
    line.addFlag(QStringLiteral("exact"));
    line.addFlag(QStringLiteral("null"));
    line.addValueOption(QStringLiteral("files-from"));
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    const bool json = line.isSet(QStringLiteral("json"));
    const bool exact = line.isSet(QStringLiteral("exact"));
    if (exact && !exactReader) // before any list is read: standard input is the helper's
        return HelperProgram::run(QStringLiteral("trakola-cli-catalogue"),
                                  QStringList{QStringLiteral("info")} + args);
    QStringList files = line.positional();
    int tooLong = 0;
    for (const QString &list : line.values(QStringLiteral("files-from"))) {
        if (!readList(list, line.isSet(QStringLiteral("null")), files, tooLong)) {
            // The command was well formed: a list that cannot be read is a failure, not a misuse.
            QTextStream(stderr) << "Impossible de lire la liste "
                                << CliSupport::terminalSafe(PathCodec::displayed(list)) << " ("
                                << listProblem(list) << ")\n";
            return 1;
        }
    }
    if (files.isEmpty())
        return tooLong > 0 ? 1 : line.usageError();

    const QLocale locale; // the user's locale, once for all files
    const bool terminal = !json && ::isatty(STDOUT_FILENO);
    int status = tooLong > 0 ? 1 : 0;
    if (json)
        out.append('[');
    bool first = true;
    ReadAhead ahead(files);
    for (int i = 0; i < files.size(); ++i) {
        FileReport r;
        r.path = files.at(i);
        ahead.reached(i);
        {
            // For --json, the file read stays open for its attributes: its path is resolved once.
            const FileSample sample = sampleForPanels(r.path, json);
            r.texts = panelTextsFor(sample, r.header, locale);
            if (json)
                r.attributes = sample.descriptor() >= 0
                                   ? FileAttributes::read(sample.descriptor(), sample.mode())
                                   : FileAttributes::read(r.path);
        }
        if (!r.texts.problem.isEmpty()) {
            out.flush(); // keep stdout and stderr in order on a terminal
            QTextStream(stderr) << CliSupport::terminalSafe(PathCodec::displayed(r.path)) << " : "
                                << r.texts.problem << "\n";
            status = 1;
        }
        if (exact && r.read())
            r.exact = exactReader(r.path, r.texts.hasTag);
        if (json)
            appendJson(out, r, first, exact);
        else
            appendBlock(out, r, first, terminal);
        first = false;
        out.flushIfFull();
    }
    if (json)
        out.append("\n]\n");
    return status;
}
