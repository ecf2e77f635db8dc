// The trakola program: answers --help and --version, refuses a bad option, refuses to start a second
// time, then shows the main window until it closes. A folder or files named on the command line (a
// file manager's "Ouvrir avec") are searched and selected as soon as the window shows.
//
// With the environment variable TRAKOLA_AUTO_ANSWER set, message boxes are not shown: each box is
// written to the standard error (title, then text) and answered with its first button. This lets
// scripts and tests drive the program without a person at the screen.

#include "AppContext.h"
#include "ApplicationLook.h"
#include "FirstPaintThreads.h"
#include "Messages.h"
#include "PngPictures.h"
#include "ProcessStart.h"
#include "ProgramFolder.h"
#include "QtTranslations.h"
#include "SingleInstance.h"
#include "StartOptions.h"
#include "frmMain.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>

namespace
{
void answerBoxesOnStandardError()
{
    Messages::setHandler([](const Messages::Box &box) {
        const char *icon = box.icon == Messages::Icon::Critical      ? "critical"
                           : box.icon == Messages::Icon::Information ? "information"
                           : box.icon == Messages::Icon::Question    ? "question"
                           : box.icon == Messages::Icon::Warning     ? "warning"
                                                                     : "none";
        std::fprintf(stderr, "[%s] %s\n%s\n", icon, box.title.toUtf8().constData(),
                     box.text.toUtf8().constData());
        std::fflush(stderr);
        return box.buttons == Messages::Buttons::YesNo ? Messages::Answer::Yes : Messages::Answer::Ok;
    });
}
} // namespace

int main(int argc, char **argv)
{
    ProcessStart::prepare();
    // --help, --version and a bad option answer before any window system is needed.
    const StartOptions::Request request = StartOptions::parse(argc, argv);
    if (request.exitCode)
        return *request.exitCode;
    QApplication app(argc, argv);
    FirstPaintThreads threads; // one thread for Qt's picture work until the window has painted
    QApplication::setApplicationName(QStringLiteral("Trakola"));
    QApplication::setApplicationVersion(QStringLiteral(TRAKOLA_VERSION));
    QStringList iconFiles;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        iconFiles.append(QStringLiteral(":/app/trakola-%1.png").arg(size));
    QApplication::setWindowIcon(PngPictures::icon(iconFiles));
    ApplicationLook::apply(app);
    QtTranslations::installFrench(app); // Qt's own dialogs and menus in French too
    if (qEnvironmentVariableIsSet("TRAKOLA_AUTO_ANSWER"))
        answerBoxesOnStandardError();

    // A second instance only says so and ends; the running one is left alone. Besides the user's
    // lock, a lock beside the catalogue keeps a copy started with another environment off it.
    const QString programFolder = ProgramFolder::path();
    SingleInstance instance(SingleInstance::lockFilePath(), SingleInstance::catalogueLockPath(programFolder));
    if (!instance.tryAcquire()) {
        Messages::show(nullptr,
                       QStringLiteral("Impossible de lancer Trakola car il est déjà ouvert\r\n"
                                      "vérifiez qu'il n'est pas réduit dans la barre des tâches\r\n"
                                      "près de l'horloge."),
                       Messages::Icon::Critical, Messages::Buttons::Ok,
                       QStringLiteral("Trakola - Erreur de chargement..."));
        return 1;
    }

    // What the windows share, for the whole run; it goes after the windows and before the application.
    AppContext context(programFolder);
    frmMain window(context);
    threads.watch(&window);
    window.show();
    const StartOptions::Opening opening = StartOptions::opening(request.paths);
    if (!opening.folder.isEmpty())
        window.searchAndSelect(opening.folder, opening.files);
    return app.exec();
}
