/*
 * Writes what is known of one file as a JSON object or as readable lines, at the end of a caller's
 * buffer. appendJson() and appendBlock() each set up an InPlace writer and pass it on: writeJson()
 * drives InfoJson, which handles keys, commas and nesting, while writeBlock() drives Block, which
 * handles captions and terminal escaping. Both walk the kFields table for the panel texts, so a
 * row added there appears in both outputs. The exact analysis has a separate function for each
 * form, and these must be kept in step by hand.
 */
#include "InfoOutput.h"

#include "CliSupport.h"
#include "FileAttributes.h"
#include "Genres.h"
#include "InPlace.h"
#include "JsonObject.h"
#include "PathCodec.h"

#include <cstring>
#include <string_view>

// The file's path as text (PathCodec::decode()), for the rare uses that need it.
QString pathOf(const FileReport &r)
{
    // r.path is filled only for a name that is not UTF-8, so reading it directly would give
    // nothing for an ordinary name.
    return r.nameIsText ? PathCodec::decode(r.name) : r.path;
}

namespace
{

const char kNoHeader[] = "Aucun en-tête MPEG trouvé dans les 4096 premiers octets";

// Copies text at to; returns the end of the copy.
char *put(char *to, std::string_view text)
{
    if (!text.empty()) // an empty view may hold no pointer at all, which memcpy may not be given
        std::memcpy(to, text.data(), text.size());
    return to + text.size();
}

// One JSON object in place: members in the order given, nested objects included (as JsonObject).
class InfoJson
{
public:
    // The constructor opens the outer object but no destructor closes it: the caller owes one
    // end() for it, besides one for each begin().
    explicit InfoJson(InPlace &w) : m_w(w) { open(); }

    // A template, so that UTF-8 views and Qt views each reach their own jsonString() overload
    // without a conversion here.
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
        // The sign goes out first because the division would lose it: -41 / 1000 is 0. It also
        // keeps the remainder positive for the digit arithmetic below.
        if (value < 0) {
            m_w += '-';
            value = -value;
        }
        m_w.integer(value / 1000);
        m_w += '.';
        // For 30041 the whole part is 30 and the rest 41, whose digits come out as 0, 4 and 1,
        // giving 30.041. Writing the rest as a plain number would give 30.41.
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
        // The enclosing object's flag was already cleared when key() wrote this object's name, so
        // its next member gets a comma.
        --m_depth;
    }

private:
    void open()
    {
        m_w += '{';
        // The flag is set again at each opening, since an earlier object at the same depth has
        // left it false.
        m_first[++m_depth] = true;
    }
    Q_ALWAYS_INLINE void key(std::string_view name)
    {
        // Six bytes cover the comma and space, the two quotes, and the colon and space. This one
        // check is what allows the raw pointer writes below. Names are copied without escaping, so
        // they must not hold quotes, backslashes or control characters.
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
    // One flag per open object, true until its first member. The depth is not checked against the
    // eight slots; the deepest nesting here is three: the outer object, "exact", and "mpeg" or
    // "id3v2" inside it.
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
    // The view returned may point into the PanelBytes passed in, so it is to be written out before
    // that object changes or goes away.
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

// The members that the window's header and the exact analysis share, in this order.
struct StreamMembers {
    // Both callers fill this struct by position. Exchanging two neighbouring bools or integers
    // would still compile and would put values under the wrong keys, so a change of order here
    // must be made in both brace lists too. The views own nothing: the header or analysis they
    // come from must outlive the call.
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
    // Track 0 stands for no track. The key is still written, with null, so the object has the same
    // members for every tag.
    if (t.track != 0)
        o.integer("track", t.track);
    else
        o.null("track");
    // A byte above Genres::Last has no name to look up. genre_number below still gives the raw
    // byte, so the value is not lost.
    if (t.genreByte <= Genres::Last)
        o.string("genre", std::string_view(Genres::latin1Name(t.genreByte)));
    else
        o.null("genre");
    o.integer("genre_number", t.genreByte);
    o.end();
}

void appendFileAttributes(InfoJson &o, const std::optional<int> &value)
{
    // A missing attribute word becomes a single null; four false values would claim that the bits
    // were read and found clear.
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
        // This duration has decimals, as in 215.040, while the "duration" of the window's header,
        // outside "exact", is in whole seconds.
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

void writeJson(InPlace &w, const FileReport &r, bool first, bool exact)
{
    // The separator goes before the object, so the caller need not know which file is the last.
    // The array's brackets are not written here.
    w.bytes(first ? "\n  " : ",\n  ");
    InfoJson o(w);
    const auto path = [&](std::string_view key) {
        // A UTF-8 name is taken from its own bytes; only a name with escaped bytes goes through
        // the encoder.
        if (r.nameIsText)
            o.string(key, std::string_view(r.name.constData(), size_t(r.name.size())));
        else
            o.string(key, QStringView(r.path));
    };
    path("path");
    // null tells a file with a problem from an empty one, whose size is written as 0.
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
    // Three outcomes: the object when there is a result, null when one was asked for but is
    // missing, and no key at all when it was not asked for.
    if (r.exact)
        appendExact(o, *r.exact);
    else if (exact)
        o.null("exact"); // the file could not be read
    o.begin("display");
    path("Chemin");
    for (const Field &f : kFields)
        o.string(f.jsonKey, f.text(r.texts));
    // The first end() closes "display", the second the object opened by InfoJson's constructor.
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
        // The bytes are decoded so that the overload above can escape them; the direct copy below
        // would pass a tag's control characters on to the terminal.
        if (m_terminal) {
            line(caption, QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
            return;
        }
        // Four more bytes: three for the separator and one for the newline.
        m_w.room(qsizetype(caption.size() + utf8.size()) + 4);
        char *p = put(put(put(m_w.at(), caption), " : "), utf8);
        *p++ = '\n';
        m_w.setAt(p);
    }
    // Nothing is escaped here, even on a terminal, so this overload is for fixed messages only.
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
    // Rounding to the nearest second comes before the split, so the seconds part cannot reach 60:
    // 59500 ms becomes 60 s and then 1:00. Minutes are not folded into hours, so one hour reads
    // 60:00.
    const qint64 seconds = (milliseconds + 500) / 1000;
    return QString::number(seconds / 60) + QLatin1Char(':') +
           QString::number(seconds % 60).rightJustified(2, QLatin1Char('0'));
}

void appendExactLines(Block &b, const ExactAnalysis &a)
{
    if (const std::optional<ExactStream> &s = a.stream) {
        b.line("Exact : version", QStringView(s->version));
        b.line("Exact : couche", QStringView(s->layer));
        // The division drops the remainder: 128000 gives 128, and an average of 191900 gives 191.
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
        // A year or track of 0 leaves its caption with an empty text, where the JSON form has
        // null.
        b.line("ID3v2 année", t->year != 0 ? QString::number(t->year) : QString());
        b.line("ID3v2 commentaire", QStringView(t->comment));
        b.line("ID3v2 genre", QStringView(t->genre));
        b.line("ID3v2 piste", t->track != 0 ? QString::number(t->track) : QString());
    } else {
        b.line("ID3v2", QStringLiteral("aucun"));
    }
}

void writeBlock(InPlace &w, const FileReport &r, bool first, bool terminal)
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
    // The message is kept for files that had bytes to search; for an empty or unreadable file it
    // would report a search that never took place.
    if (r.read() && !r.headerFound())
        b.line(kNoHeader);
    if (r.exact)
        appendExactLines(b, *r.exact);
}

} // namespace

namespace InfoOutput
{

void appendJson(QByteArray &buffer, QStringEncoder &encoder, const FileReport &r, bool first, bool exact)
{
    // The writer enlarges the buffer beyond what it has written, and its destructor cuts the
    // excess off. The buffer's size is therefore right only after this function returns.
    InPlace w(buffer, encoder);
    writeJson(w, r, first, exact);
}

void appendBlock(QByteArray &buffer, QStringEncoder &encoder, const FileReport &r, bool first, bool terminal)
{
    InPlace w(buffer, encoder);
    writeBlock(w, r, first, terminal);
}

} // namespace InfoOutput
