// trakola-cli-catalogue: trakola-cli hands its commands over the catalogue, tag and info --exact to
// this helper (exec, the same arguments after the command name), which links what they need: the
// catalogue (SQLite), the spreadsheet writer and TagLib. Installed in libexec/trakola/, not a
// command of its own on the PATH.
#include "CatalogueStore.h"
#include "Commands.h"
#include "ExactAnalysis.h"
#include "PathCodec.h"
#include "ProcessStart.h"
#include "SiblingFile.h"
#include "StdoutWriter.h"

#include <QCoreApplication>
#include <QTextStream>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace
{

// Ctrl-C during a catalogue command stops the statement that runs (sqlite3_interrupt, which
// SQLite allows from a signal handler): the command fails at once and its transaction is rolled
// back. Whatever is not a statement (writing out rows, looking at files) ends within two seconds.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void endCommandNow(int)
{
    ::_exit(130);
}

extern "C" void onCommandInterrupt(int)
{
    // A file being written (export): its hidden file goes and the old file stays, as on any
    // ending signal.
    if (SiblingFile::writingHiddenFile()) {
        SiblingFile::removeHiddenFilesAndEndBy(SIGINT); // ends the process once this handler returns
        return;
    }
    interrupted.store(true);
    CatalogueStore::interruptEveryConnection();
    struct sigaction late = {};
    late.sa_handler = endCommandNow;
    sigemptyset(&late.sa_mask);
    sigaction(SIGALRM, &late, nullptr);
    sigaction(SIGINT, &late, nullptr); // a second Ctrl-C ends the command at once
    ::alarm(2);
}

void catchInterruptions()
{
    struct sigaction action = {};
    action.sa_handler = onCommandInterrupt;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

int infoExactly(const QStringList &args, StdoutWriter &out)
{
    return cmdInfo(args, out, analyseExactly);
}

struct Command {
    const char *name;
    int (*run)(const QStringList &, StdoutWriter &);
    // The application object (event dispatcher, the C library's locale) is built only for the
    // catalogue commands, which sort and compare texts; tag and info do without it.
    bool needsApplication;
};

const Command commands[] = {
    {"info", infoExactly, false},        {"add", cmdAdd, true},
    {"prune", cmdPrune, true},           {"list", cmdList, true},
    {"duplicates", cmdDuplicates, true}, {"archives", cmdArchives, true},
    {"search", cmdSearch, true},         {"tag", cmdTag, false},
    {"export", cmdExport, true},
};

int run(int &argc, char **argv, StdoutWriter &out)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(PathCodec::decode(argv[i], qsizetype(std::strlen(argv[i]))));
    const QString name = args.isEmpty() ? QString() : args.takeFirst();
    for (const Command &c : commands) {
        if (name != QLatin1String(c.name))
            continue;
        std::optional<QCoreApplication> app;
        if (c.needsApplication) {
            app.emplace(argc, argv);
            QCoreApplication::setApplicationName(QStringLiteral("trakola-cli"));
            QCoreApplication::setApplicationVersion(QStringLiteral(TRAKOLA_VERSION));
            catchInterruptions();
        }
        const int code = c.run(args, out);
        if (interrupted.load() && code != 130) {
            QTextStream(stderr) << "trakola-cli " << name << " : interrompu par Ctrl-C.\n";
            return 130;
        }
        return code;
    }
    // Not a way in for users: trakola-cli runs this helper with one of its commands.
    QTextStream(stderr) << "Commande inconnue : " << name << " (voir trakola-cli --help)\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    ProcessStart::prepare();
    StdoutWriter out;
    return out.finishWith(run(argc, argv, out));
}
