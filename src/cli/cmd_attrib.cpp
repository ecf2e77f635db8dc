// trakola-cli attrib [+r|-r] [+h|-h] [+a|-a] [+s|-s] [--json] FILE...
// Sets (+) or clears (-) the read-only, hidden, archive and system attributes of each file, as the
// window's attribute boxes do, the others kept; without any, prints each file's attributes as the
// attribute panel shows them. The run goes on after a file that fails, and ends with 1.
#include "Commands.h"

#include "CliSupport.h"
#include "CommandLine.h"
#include "FileAttributes.h"
#include "JsonObject.h"
#include "PanelTexts.h"
#include "PathCodec.h"
#include "StdoutWriter.h"

#include <QTextStream>

#include <unistd.h>

namespace
{

QString usage()
{
    return QStringLiteral(
        "Utilisation : trakola-cli attrib [+r|-r] [+h|-h] [+a|-a] [+s|-s] [--json] FICHIER...\n"
        "  +X donne l'attribut, -X l'enlève, les autres restent : r lecture seule, h caché, a archive,\n"
        "  s système. Sans attribut à changer, écrit ceux de chaque fichier (--json : un tableau JSON).\n");
}

struct Box {
    char letter;
    int bit;
    const char *caption; // as in the attribute panel
};
const Box boxes[] = {
    {'r', FileAttributes::ReadOnly, "Lecture seule"},
    {'h', FileAttributes::Hidden, "Caché"},
    {'a', FileAttributes::Archive, "Archive"},
    {'s', FileAttributes::System, "Système"},
};

// "+r", "-h"...: the bit, or 0 for any other argument.
int attributeBit(const QString &arg)
{
    if (arg.size() != 2 || (arg[0] != QLatin1Char('+') && arg[0] != QLatin1Char('-')))
        return 0;
    for (const Box &b : boxes)
        if (arg[1] == QLatin1Char(b.letter))
            return b.bit;
    return 0;
}

void report(const QString &path, const QString &problem)
{
    QTextStream(stderr) << CliSupport::terminalSafe(PathCodec::displayed(path)) << " : " << problem << "\n";
}

// As JSON: the path, the attributes under the keys info uses, and the panel's captions under
// "display". As text: the panel's lines, the path escaped on a terminal.
void print(StdoutWriter &out, const QString &path, int value, bool json, bool first, bool terminal)
{
    if (json) {
        out.append(first ? "\n  " : ",\n  ");
        JsonObject o(out);
        o.string("path", PathCodec::displayed(path));
        appendAttributes(o, value);
        o.begin("display");
        o.string("Chemin", PathCodec::displayed(path));
        for (const Box &b : boxes)
            o.boolean(b.caption, value & b.bit);
        o.end();
        o.finish();
        return;
    }
    if (!first)
        out.append('\n');
    const QString shown = PathCodec::displayed(path);
    out.appendLine(QStringLiteral("Chemin : ") + (terminal ? CliSupport::terminalSafe(shown) : shown));
    for (const Box &b : boxes)
        out.appendLine(QString::fromUtf8(b.caption) + QStringLiteral(" : ") + truthText(value & b.bit));
    out.flushIfFull();
}

} // namespace

int cmdAttrib(const QStringList &args, StdoutWriter &out)
{
    // The attribute switches look like short options: they are taken out before the options are read
    // (and "--" ends them too, for a file named "-r").
    int set = 0, clear = 0;
    QStringList rest;
    bool ended = false;
    for (const QString &arg : args) {
        if (arg == QLatin1String("--"))
            ended = true;
        const int bit = ended ? 0 : attributeBit(arg);
        if (bit == 0)
            rest << arg;
        else if (arg[0] == QLatin1Char('+'))
            set |= bit, clear &= ~bit;
        else
            clear |= bit, set &= ~bit;
    }
    CommandLine line(usage());
    line.addFlag(QStringLiteral("json"));
    if (const std::optional<int> end = line.parse(rest, out))
        return *end;
    if (line.positional().isEmpty())
        return line.usageError(QStringLiteral("Aucun fichier donné."));
    const bool changing = (set | clear) != 0;
    const bool json = line.isSet(QStringLiteral("json"));
    if (changing && json)
        return line.usageError(QStringLiteral("--json ne sert qu'à écrire les attributs, sans en changer."));

    const bool terminal = !json && ::isatty(STDOUT_FILENO);
    int failed = 0;
    bool first = true;
    if (json && !changing)
        out.append('[');
    for (const QString &path : line.positional()) {
        const std::optional<int> now = FileAttributes::read(path);
        if (!now) {
            report(path, QStringLiteral("fichier introuvable"));
            ++failed;
            continue;
        }
        if (!changing) {
            print(out, path, *now, json, first, terminal);
            first = false;
            continue;
        }
        const int wanted = (*now & ~clear) | set;
        QString reason;
        if (wanted != *now && !FileAttributes::write(path, wanted, &reason)) {
            report(path,
                   QStringLiteral("les attributs n'ont pas pu être changés (%1) ; le fichier n'a pas été "
                                  "modifié")
                       .arg(reason));
            ++failed;
        }
    }
    if (json && !changing)
        out.append(first ? "]\n" : "\n]\n");
    if (failed > 0)
        QTextStream(stderr) << CliSupport::counted(failed, "fichier en échec", "fichiers en échec") << ".\n";
    return failed > 0 ? 1 : 0;
}
