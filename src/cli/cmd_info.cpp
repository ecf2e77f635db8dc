// trakola-cli info: the texts of the detail and tag panels for each file, as the main window
// shows them (the same panelTextsFor()), as readable blocks or as one JSON array of typed values
// (with the panel texts under "display"); with --exact, also the whole-file analysis players make.
#include "Commands.h"
#include "PathCodec.h"

#include "CliSupport.h"
#include "CommandLine.h"
#include "FileAttributes.h"
#include "FileSample.h"
#include "HelperProgram.h"
#include "InfoOutput.h"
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
    // Looks at the path afresh, after readList() has failed. The errno tested next is the one left
    // by this call, so nothing may come between them.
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
        if (json)
            InfoOutput::appendJson(out.buffer(), encoder, r, first, exact);
        else
            InfoOutput::appendBlock(out.buffer(), encoder, r, first, terminal);
        first = false;
        out.flushIfFull();
    }
    if (json)
        out.append("\n]\n");
    return status;
}
