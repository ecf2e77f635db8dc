// trakola-cli info: the texts of the detail and tag panels for each file, as the main window
// shows them (the same panelTextsFor()), as readable blocks or as one JSON array of typed values
// (with the panel texts under "display"); with --exact, also the whole-file analysis players make.
#include "Commands.h"
#include "PathCodec.h"

#include "CliSupport.h"
#include "CommandLine.h"
#include "DecimalDigits.h"
#include "ExactResult.h"
#include "FileAttributes.h"
#include "FileSample.h"
#include "Genres.h"
#include "HelperProgram.h"
#include "JsonObject.h"
#include "JsonText.h"
#include "Mp3Header.h"
#include "PanelTexts.h"
#include "PathList.h"
#include "PosixFile.h"
#include "ReadAhead.h"
#include "StdoutWriter.h"

#include <QFile>
#include <QLocale>
#include <QString>
#include <QStringEncoder>
#include <QTextStream>

#include <climits>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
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

// Copies text at to; returns the end of the copy.
char *put(char *to, std::string_view text)
{
    if (!text.empty()) // an empty view may hold no pointer at all, which memcpy may not be given
        std::memcpy(to, text.data(), text.size());
    return to + text.size();
}

// The output of the files, written in place at the end of the output buffer: room is made before
// each write (one comparison), and the panel texts, already UTF-8, are copied as they stand. Only the
// texts Qt holds (the path, the header's names, the exact analysis) go through the UTF-8 encoder.
class InPlace
{
public:
    InPlace(QByteArray &buffer, QStringEncoder &encoder) : m_buffer(buffer), m_encoder(encoder)
    {
        grow(kRoom);
    }
    ~InPlace() { m_buffer.truncate(m_p - m_buffer.constData()); }
    InPlace(const InPlace &) = delete;
    InPlace &operator=(const InPlace &) = delete;

    void room(qsizetype n)
    {
        if (m_end - m_p < n)
            grow(n);
    }
    void append(const char *bytes, qsizetype n)
    {
        if (n == 0)
            return;
        room(n);
        std::memcpy(m_p, bytes, size_t(n));
        m_p += n;
    }
    InPlace &operator+=(char c)
    {
        room(1);
        *m_p++ = c;
        return *this;
    }
    qsizetype size() const { return m_p - m_buffer.constData(); }

    void bytes(std::string_view text) { append(text.data(), qsizetype(text.size())); }
    void integer(qint64 value)
    {
        room(DecimalDigits::MaxChars);
        m_p = DecimalDigits::write(m_p, value);
    }
    // Text as UTF-8 (an unpaired surrogate becomes U+FFFD).
    void text(QStringView value)
    {
        room(m_encoder.requiredSpace(value.size()));
        m_p = m_encoder.appendToBuffer(m_p, value);
    }
    void jsonString(std::string_view utf8)
    {
        room(qsizetype(JsonText::maxStringSize(utf8.size())));
        m_p = JsonText::writeString(m_p, utf8);
    }
    // Text as a JSON string. Plain ASCII (the header's names, most paths) is narrowed as it stands;
    // any other text has its UTF-8 written first, then escaped in place behind it.
    void jsonString(QStringView value)
    {
        room(value.size() + 2);
        char *p = m_p;
        *p++ = '"';
        for (const QChar c : value) {
            const char16_t u = c.unicode();
            if (u >= 0x80 || u < 0x20 || u == '"' || u == '\\')
                return escapedString(value);
            *p++ = char(u);
        }
        *p++ = '"';
        m_p = p;
    }
    // For writers that fill a known amount of room at once: the first free byte, then the end of
    // what they wrote.
    char *at() { return m_p; }
    void setAt(char *p) { m_p = p; }

private:
    static constexpr qsizetype kRoom = 8192;
    void escapedString(QStringView value)
    {
        const qsizetype at = size();
        text(value);
        const qsizetype n = size() - at;
        m_scratch.resize(n);
        std::memcpy(m_scratch.data(), m_buffer.constData() + at, size_t(n));
        m_p = m_buffer.data() + at;
        jsonString(std::string_view(m_scratch.constData(), size_t(n)));
    }
    void grow(qsizetype n)
    {
        const qsizetype used = m_p == nullptr ? m_buffer.size() : size();
        m_buffer.resize(used + n + kRoom);
        m_p = m_buffer.data() + used;
        m_end = m_buffer.data() + m_buffer.size();
    }

    QByteArray &m_buffer;
    QStringEncoder &m_encoder;
    QByteArray m_scratch;
    char *m_p = nullptr;
    char *m_end = nullptr;
};

// One JSON object in place: members in the order given, nested objects included (as JsonObject).
class InfoJson
{
public:
    explicit InfoJson(InPlace &w) : m_w(w) { open(); }

    template <typename Text> void string(std::string_view name, const Text &value)
    {
        key(name);
        m_w.jsonString(value);
    }
    void integer(std::string_view name, qint64 value)
    {
        key(name);
        m_w.integer(value);
    }
    // value / 1000 with three decimals ("30.041"): milliseconds as seconds.
    void thousandths(std::string_view name, qint64 value)
    {
        key(name);
        if (value < 0) {
            m_w += '-';
            value = -value;
        }
        m_w.integer(value / 1000);
        m_w += '.';
        const qint64 rest = value % 1000;
        m_w += char('0' + rest / 100);
        m_w += char('0' + rest / 10 % 10);
        m_w += char('0' + rest % 10);
    }
    void boolean(std::string_view name, bool value)
    {
        key(name);
        m_w.bytes(value ? "true" : "false");
    }
    void null(std::string_view name)
    {
        key(name);
        m_w.bytes("null");
    }
    void begin(std::string_view name)
    {
        key(name);
        open();
    }
    void end()
    {
        m_w += '}';
        --m_depth;
    }

private:
    void open()
    {
        m_w += '{';
        m_first[++m_depth] = true;
    }
    Q_ALWAYS_INLINE void key(std::string_view name)
    {
        m_w.room(qsizetype(name.size()) + 6);
        char *p = m_w.at();
        if (!m_first[m_depth]) {
            *p++ = ',';
            *p++ = ' ';
        }
        m_first[m_depth] = false;
        *p++ = '"';
        m_w.setAt(put(put(p, name), "\": "));
    }

    InPlace &m_w;
    bool m_first[8] = {};
    int m_depth = -1;
};

// A detail text, empty in the reset state.
std::string_view shown(const PanelBytes &t, std::string_view text)
{
    return t.detailsShown ? text : std::string_view();
}

struct Field {
    std::string_view jsonKey;
    std::string_view caption;
    std::string_view (*text)(const PanelBytes &);
};

// Key, readable caption and text, in the order of the "display" objects.
const Field kFields[] = {
    {"Taille", "Taille", [](const PanelBytes &t) { return t.tailleFichier.view(); }},
    {"Octets", "Taille octets", [](const PanelBytes &t) { return t.taille2.view(); }},
    {"Durée", "Durée", [](const PanelBytes &t) { return t.duree2.view(); }},
    {"Type", "Type", [](const PanelBytes &t) { return t.mpg.view(); }},
    {"Debit", "Débit", [](const PanelBytes &t) { return t.bitFrame.view(); }},
    {"Mode", "Mode", [](const PanelBytes &t) { return t.hzSon.view(); }},
    {"CRC", "CRC", [](const PanelBytes &t) { return shown(t, truthWord(t.crc)); }},
    {"Copyright", "Copyright", [](const PanelBytes &t) { return shown(t, truthWord(t.copyright)); }},
    {"Original", "Original", [](const PanelBytes &t) { return shown(t, truthWord(t.original)); }},
    {"Emphasis", "Emphasis", [](const PanelBytes &t) { return t.emphasis2.view(); }},
    {"Titre", "Titre", [](const PanelBytes &t) { return t.titre.view(); }},
    {"Artiste", "Artiste", [](const PanelBytes &t) { return t.artiste.view(); }},
    {"Album", "Album", [](const PanelBytes &t) { return t.album.view(); }},
    {"Année", "Année", [](const PanelBytes &t) { return t.annee.view(); }},
    {"Commentaire", "Commentaire", [](const PanelBytes &t) { return t.commentaire.view(); }},
    {"Genre", "Genre", [](const PanelBytes &t) { return std::string_view(t.genreName()); }},
    {"GenreNum", "N° de genre", [](const PanelBytes &t) { return t.genreNum.view(); }},
};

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
QString pathOf(const FileReport &r)
{
    return r.nameIsText ? PathCodec::decode(r.name) : r.path;
}

// The members that the window's header and the exact analysis share, in this order.
struct StreamMembers {
    QStringView version, layer;
    qint64 bitrate, sampleRate;
    QStringView channelMode;
    bool crc, copyright, original;
    QStringView emphasis;
    bool padding, privateBit;
    qint64 frameSize, frames;
};

void appendStream(InfoJson &o, const StreamMembers &m)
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

void appendMpeg(InfoJson &o, const Mp3Header &h)
{
    o.begin("mpeg");
    appendStream(o,
                 {h.VersionText, h.LayerText, h.Bitrate, h.Frequency, h.ChannelModeText, h.CRCProtected,
                  h.Copyright, h.original, h.EmphasisText, h.Padding, h.PrivateBit, h.FrameSize, h.frames});
    o.integer("duration", h.seconds); // whole seconds, as the window estimates them
    o.end();
}

void appendId3v1(InfoJson &o, const PanelBytes &t)
{
    o.begin("id3v1");
    o.string("title", t.titre.view());
    o.string("artist", t.artiste.view());
    o.string("album", t.album.view());
    o.string("year", t.annee.view());
    o.string("comment", t.commentaire.view());
    if (t.track != 0)
        o.integer("track", t.track);
    else
        o.null("track");
    if (t.genreByte <= Genres::Last)
        o.string("genre", std::string_view(Genres::latin1Name(t.genreByte)));
    else
        o.null("genre");
    o.integer("genre_number", t.genreByte);
    o.end();
}

void appendFileAttributes(InfoJson &o, const std::optional<int> &value)
{
    if (!value) {
        o.null("attributes");
        return;
    }
    appendAttributes(o, *value);
}

void appendExact(InfoJson &o, const ExactAnalysis &a)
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
            o.string("vbr_header", QStringView(s->vbrHeader));
        o.integer("first_frame_offset", s->firstFrameOffset);
        o.integer("audio_bytes", s->audioBytes);
        o.end();
    } else {
        o.null("mpeg");
    }
    if (const std::optional<Id3v2Texts> &t = a.id3v2) {
        o.begin("id3v2");
        o.string("version", QStringView(t->version));
        o.string("title", QStringView(t->title));
        o.string("artist", QStringView(t->artist));
        o.string("album", QStringView(t->album));
        if (t->year != 0)
            o.integer("year", t->year);
        else
            o.null("year");
        o.string("comment", QStringView(t->comment));
        o.string("genre", QStringView(t->genre));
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

void appendJson(InPlace &w, const FileReport &r, bool first, bool exact)
{
    w.bytes(first ? "\n  " : ",\n  ");
    InfoJson o(w);
    const auto path = [&](std::string_view key) {
        if (r.nameIsText)
            o.string(key, std::string_view(r.name.constData(), size_t(r.name.size())));
        else
            o.string(key, QStringView(r.path));
    };
    path("path");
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
    path("Chemin");
    for (const Field &f : kFields)
        o.string(f.jsonKey, f.text(r.texts));
    o.end();
    o.end();
}

// The readable lines: "Caption : text", every text escaped on a terminal.
class Block
{
public:
    Block(InPlace &w, bool terminal) : m_w(w), m_terminal(terminal) {}
    void line(std::string_view caption, QStringView text)
    {
        start(caption);
        if (m_terminal)
            m_w.text(CliSupport::terminalSafe(PathCodec::displayed(text)));
        else
            m_w.text(text);
        m_w += '\n';
    }
    // A panel text, already UTF-8 (and never holding an escaped byte of a name).
    void line(std::string_view caption, std::string_view utf8)
    {
        if (m_terminal) {
            line(caption, QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
            return;
        }
        m_w.room(qsizetype(caption.size() + utf8.size()) + 4);
        char *p = put(put(put(m_w.at(), caption), " : "), utf8);
        *p++ = '\n';
        m_w.setAt(p);
    }
    void line(std::string_view text)
    {
        m_w.bytes(text);
        m_w += '\n';
    }

private:
    void start(std::string_view caption)
    {
        m_w.bytes(caption);
        m_w.bytes(" : ");
    }

    InPlace &m_w;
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
        b.line("Exact : version", QStringView(s->version));
        b.line("Exact : couche", QStringView(s->layer));
        b.line("Exact : débit", QString::number(s->bitrate / 1000) + QStringLiteral(" kbit/s") +
                                    (s->averaged ? QStringLiteral(" (moyen)") : QString()));
        b.line("Exact : fréquence", QString::number(s->sampleRate) + QStringLiteral(" Hz"));
        b.line("Exact : mode", QStringView(s->channelMode));
        b.line("Exact : trames", QString::number(s->frames));
        b.line("Exact : durée", minutesText(s->durationMs));
        b.line("Exact : millisecondes", QString::number(s->durationMs));
        b.line("Exact : en-tête VBR", s->vbrHeader.isEmpty() ? QStringLiteral("aucun") : s->vbrHeader);
        b.line("Exact : première trame", QStringLiteral("octet ") + QString::number(s->firstFrameOffset));
    } else {
        b.line("Aucun en-tête MPEG trouvé dans le fichier");
    }
    if (const std::optional<Id3v2Texts> &t = a.id3v2) {
        b.line("ID3v2", QStringView(t->version));
        b.line("ID3v2 titre", QStringView(t->title));
        b.line("ID3v2 artiste", QStringView(t->artist));
        b.line("ID3v2 album", QStringView(t->album));
        b.line("ID3v2 année", t->year != 0 ? QString::number(t->year) : QString());
        b.line("ID3v2 commentaire", QStringView(t->comment));
        b.line("ID3v2 genre", QStringView(t->genre));
        b.line("ID3v2 piste", t->track != 0 ? QString::number(t->track) : QString());
    } else {
        b.line("ID3v2", QStringLiteral("aucun"));
    }
}

void appendBlock(InPlace &w, const FileReport &r, bool first, bool terminal)
{
    if (!first)
        w += '\n';
    Block b(w, terminal);
    if (r.nameIsText)
        b.line("Chemin", std::string_view(r.name.constData(), size_t(r.name.size())));
    else
        b.line("Chemin", QStringView(r.path));
    for (const Field &f : kFields)
        b.line(f.caption, f.text(r.texts));
    if (r.read() && !r.headerFound())
        b.line(kNoHeader);
    if (r.exact)
        appendExactLines(b, *r.exact);
}

// The paths listed in a file (or standard input), one per line or NUL-separated, read a block at a
// time. A line longer than any path the system takes (PATH_MAX bytes) is no path: it is reported
// with its number (tooLong) and left out, and only PATH_MAX of its bytes are ever held, so that
// no input (/dev/zero) grows the reader's memory. False with errno set when the list cannot be read.
bool readList(const QString &from, bool nulSeparated, PathList &into, int &tooLong)
{
    QFile f;
    bool opened = from == QLatin1String("-")
                      ? f.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered)
                      : (f.setFileName(from), f.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    if (!opened)
        return false;
    const char sep = nulSeparated ? '\0' : '\n';
    QByteArray block(1 << 16, Qt::Uninitialized);
    bool skipping = false;
    qint64 number = 1;
    const auto endLine = [&] {
        if (!skipping && into.pendingSize() > 0)
            into.endPath();
        else
            into.dropPath();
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
                into.extend(block.constData() + start, end - start);
                if (into.pendingSize() > PATH_MAX) {
                    QTextStream(stderr)
                        << "trakola-cli info : " << CliSupport::terminalSafe(PathCodec::displayed(from))
                        << ", ligne " << number << " : plus longue que le plus long chemin possible ("
                        << PATH_MAX << " octets), laissée de côté\n";
                    ++tooLong;
                    skipping = true;
                    into.dropPath();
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
    PathList files;
    for (const QString &path : line.positional())
        files.append(path);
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

    const DecimalPoint point{QLocale()}; // the user's locale, once for all files
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const bool terminal = !json && ::isatty(STDOUT_FILENO);
    int status = tooLong > 0 ? 1 : 0;
    if (json)
        out.append('[');
    bool first = true;
    ReadAhead ahead(
        files.size(), [&files](int index) { return files.at(index); }, ReadAhead::Start::WhenTold);
    for (int i = 0; i < files.size(); ++i) {
        FileReport r;
        r.name = files.at(i);
        r.nameIsText = PathCodec::isText(r.name.constData(), r.name.size());
        if (!r.nameIsText)
            r.path = PathCodec::decode(r.name);
        ahead.reached(i);
        {
            // For --json, the file read stays open for its attributes: its path is resolved once.
            const FileSample sample = sampleForPanels(r.name, json, ahead.asking());
            if (const std::optional<bool> inMemory = sample.headInMemory())
                ahead.told(*inMemory);
            r.texts = panelBytesFor(sample, r.header, point);
            if (json)
                r.attributes = sample.descriptor() >= 0
                                   ? FileAttributes::read(sample.descriptor(), sample.mode())
                                   : FileAttributes::read(pathOf(r));
        }
        if (!r.texts.problem.isEmpty()) {
            out.flush(); // keep stdout and stderr in order on a terminal
            QTextStream(stderr) << CliSupport::terminalSafe(PathCodec::displayed(pathOf(r))) << " : "
                                << r.texts.problem << "\n";
            status = 1;
        }
        if (exact && r.read())
            r.exact = exactReader(pathOf(r), r.texts.hasTag);
        {
            InPlace w(out.buffer(), encoder);
            if (json)
                appendJson(w, r, first, exact);
            else
                appendBlock(w, r, first, terminal);
        }
        first = false;
        out.flushIfFull();
    }
    if (json)
        out.append("\n]\n");
    return status;
}
