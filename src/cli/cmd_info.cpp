// trakola-cli info: the texts of the detail and tag panels for each file, as the main window
// shows them (the same panelTextsFor()), as readable blocks or as one JSON array.
#include "Commands.h"
#include "PathCodec.h"

#include "CommandLine.h"
#include "PanelTexts.h"
#include "ReadAhead.h"
#include "StdoutWriter.h"

#include <QFile>
#include <QLocale>
#include <QString>
#include <QTextStream>

#include <cstdio>

namespace {

QString usage()
{
    return QStringLiteral(
        "Utilisation : trakola-cli info [--json] [--files-from FICHIER [--null]] FICHIER...\n"
        "  --json              un tableau JSON, un objet par fichier, dans l'ordre donné\n"
        "  --files-from F      lit les chemins dans F (un par ligne ; « - » = entrée standard)\n"
        "  --null              avec --files-from : chemins séparés par des caractères NUL\n");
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

void appendJson(StdoutWriter &out, const QString &path, const PanelTexts &t, bool first)
{
    out.append(first ? "\n  {\"Chemin\": " : ",\n  {\"Chemin\": ");
    out.appendJsonString(path);
    for (const Field &f : kFields) {
        out.append(", \"");
        out.append(f.jsonKey);
        out.append("\": ");
        out.appendJsonString(t.*f.text);
    }
    out.append('}');
}

void appendBlock(StdoutWriter &out, const QString &path, const PanelTexts &t, bool first)
{
    if (!first)
        out.append('\n');
    out.append("Chemin : ");
    out.appendLine(path);
    for (const Field &f : kFields) {
        out.append(f.caption);
        out.append(" : ");
        out.appendLine(t.*f.text);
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
            into.append(PathCodec::decode(all.mid(start, end - start)));
        start = end + 1;
    }
    return true;
}

} // namespace

int cmdInfo(const QStringList &args, StdoutWriter &out)
{
    CommandLine line(usage());
    line.addFlag(QStringLiteral("json"));
    line.addFlag(QStringLiteral("null"));
    line.addValueOption(QStringLiteral("files-from"));
    if (const std::optional<int> end = line.parse(args, out))
        return *end;
    const bool json = line.isSet(QStringLiteral("json"));
    QStringList files = line.positional();
    for (const QString &list : line.values(QStringLiteral("files-from"))) {
        if (!readList(list, line.isSet(QStringLiteral("null")), files)) {
            QTextStream(stderr) << "trakola-cli info : impossible de lire la liste " << list << "\n";
            return 2;
        }
    }
    if (files.isEmpty())
        return line.usageError();

    const QLocale locale; // the user's locale, once for all files
    int status = 0;
    if (json)
        out.append('[');
    bool first = true;
    ReadAhead ahead(files);
    for (int i = 0; i < files.size(); ++i) {
        const QString &path = files.at(i);
        ahead.reached(i);
        const PanelTexts t = panelTextsFor(path, locale);
        if (!t.problem.isEmpty()) {
            out.flush(); // keep stdout and stderr in order on a terminal
            QTextStream(stderr) << "trakola-cli info : " << path << " : " << t.problem << "\n";
            status = 1;
        }
        if (json)
            appendJson(out, path, t, first);
        else
            appendBlock(out, path, t, first);
        first = false;
        out.flushIfFull();
    }
    if (json)
        out.append("\n]\n");
    return status;
}
