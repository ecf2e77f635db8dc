// trakola-cli-print: "trakola-cli print" runs here. Painting the report needs fonts, hence Qt Gui
// and a GUI application (on the offscreen platform: no display is opened); kept out of trakola-cli
// itself so that its other commands do not load Qt Gui and its libraries at every start.
#include "PathCodec.h"
#include "PrintCommand.h"
#include "ProcessStart.h"
#include "StdoutWriter.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstring>

namespace
{

// Qt's own notes ("QStandardPaths: XDG_RUNTIME_DIR not set...") are English and say nothing the
// user can act on: the command's standard error holds its own French lines only.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char **argv)
{
    ProcessStart::prepare();
    qInstallMessageHandler(quietQt);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trakola-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRAKOLA_VERSION));
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(PathCodec::decode(argv[i], qsizetype(std::strlen(argv[i]))));
    StdoutWriter out;
    return out.finishWith(printCatalogue(args, out));
}
