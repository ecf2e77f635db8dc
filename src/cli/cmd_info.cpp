// trakola-cli info: the texts of the detail and tag panels for each file, as the main window
// shows them (the same panelTextsFor()), as readable blocks or as one JSON array.
#include "Commands.h"

#include "JsonText.h"
#include "PanelTexts.h"

#include <QFile>
#include <QLocale>
#include <QString>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t kFlushAt = 1 << 20;

void usage(QTextStream &to)
{
    to << "Utilisation : trakola-cli info [--json] [--files-from FICHIER [--null]] FICHIER...\n"
          "  --json              un tableau JSON, un objet par fichier, dans l'ordre donné\n"
          "  --files-from F      lit les chemins dans F (un par ligne ; « - » = entrée standard)\n"
          "  --null              avec --files-from : chemins séparés par des caractères NUL\n";
}

// Output gathered in a large buffer and written in big chunks.
class Output {
public:
    Output() { m_buf.reserve(kFlushAt + 4096); }
    ~Output() { flush(); }
    std::string &buf() { return m_buf; }
    void maybeFlush()
    {
        if (m_buf.size() >= kFlushAt)
            flush();
    }
    void flush()
    {
        const char *p = m_buf.data();
        std::size_t n = m_buf.size();
        while (n > 0) {
            const ssize_t w = ::write(STDOUT_FILENO, p, n);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                break;
            p += w;
            n -= std::size_t(w);
        }
        m_buf.clear();
    }

private:
    std::string m_buf;
};

void appendUtf8(std::string &out, const QString &s)
{
    const QChar *d = s.constData();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = d[i].unicode();
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(d[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(char16_t(c), d[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
        }
        out += char(0x80 | (c & 0x3F));
    }
}

void appendJsonString(std::string &out, const QString &s)
{
    thread_local std::string utf8; // reused: no allocation per text
    utf8.clear();
    appendUtf8(utf8, s);
    JsonText::appendString(out, utf8);
}

struct Field {
    const char *jsonKey;
    const char *caption;
    QString PanelTexts::*text;
};

// Key, readable caption and text, in the order of the JSON objects.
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

void appendJson(std::string &out, const QString &path, const PanelTexts &t, bool first)
{
    out += first ? "\n  {\"Chemin\": " : ",\n  {\"Chemin\": ";
    appendJsonString(out, path);
    for (const Field &f : kFields) {
        out += ", \"";
        out += f.jsonKey;
        out += "\": ";
        appendJsonString(out, t.*f.text);
    }
    out += '}';
}

void appendBlock(std::string &out, const QString &path, const PanelTexts &t, bool first)
{
    if (!first)
        out += '\n';
    out += "Chemin : ";
    appendUtf8(out, path);
    out += '\n';
    for (const Field &f : kFields) {
        out += f.caption;
        out += " : ";
        appendUtf8(out, t.*f.text);
        out += '\n';
    }
}

// The paths listed in a file (or standard input), one per line or NUL-separated.
bool readList(const QString &from, bool nulSeparated, QStringList &into)
{
    QFile f;
    bool opened = from == QLatin1String("-") ? f.open(stdin, QIODevice::ReadOnly)
                                             : (f.setFileName(from), f.open(QIODevice::ReadOnly));
    if (!opened)
        return false;
    const QByteArray all = f.readAll();
    const char sep = nulSeparated ? '\0' : '\n';
    qsizetype start = 0;
    while (start < all.size()) {
        qsizetype end = all.indexOf(sep, start);
        if (end < 0)
            end = all.size();
        if (end > start)
            into.append(QFile::decodeName(all.mid(start, end - start)));
        start = end + 1;
    }
    return true;
}

} // namespace

int cmdInfo(const QStringList &args)
{
    QTextStream err(stderr);
    bool json = false, nul = false, optionsDone = false;
    QStringList files, lists;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (!optionsDone && a.startsWith(QLatin1String("--"))) {
            if (a == QLatin1String("--")) {
                optionsDone = true;
            } else if (a == QLatin1String("--json")) {
                json = true;
            } else if (a == QLatin1String("--null")) {
                nul = true;
            } else if (a == QLatin1String("--files-from") && i + 1 < args.size()) {
                lists.append(args.at(++i));
            } else if (a == QLatin1String("--help")) {
                QTextStream out(stdout);
                usage(out);
                return 0;
            } else {
                err << "trakola-cli info : option inconnue : " << a << "\n";
                usage(err);
                return 2;
            }
        } else {
            files.append(a);
        }
    }
    for (const QString &l : lists) {
        if (!readList(l, nul, files)) {
            err << "trakola-cli info : impossible de lire la liste " << l << "\n";
            return 2;
        }
    }
    if (files.isEmpty()) {
        usage(err);
        return 2;
    }

    const QLocale locale; // the user's locale, once for all files
    Output out;
    int status = 0;
    if (json)
        out.buf() += '[';
    bool first = true;
    for (const QString &path : files) {
        const PanelTexts t = panelTextsFor(path, locale);
        if (!t.problem.isEmpty()) {
            out.flush(); // keep stdout and stderr in order on a terminal
            err << "trakola-cli info : " << path << " : " << t.problem << "\n";
            err.flush();
            status = 1;
        }
        if (json)
            appendJson(out.buf(), path, t, first);
        else
            appendBlock(out.buf(), path, t, first);
        first = false;
        out.maybeFlush();
    }
    if (json)
        out.buf() += "\n]\n";
    out.flush();
    return status;
}
