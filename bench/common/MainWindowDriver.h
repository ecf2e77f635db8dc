#pragma once
// What the drivers of the main window share: the offscreen platform and a program folder of their
// own (set before the QApplication is made), and the main window shown with the files of the
// benchmark corpus listed as a search lists them.

#include "AppContext.h"
#include "SidePanels.h"
#include "frmMain.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace Bench
{

// Made before the QApplication: the offscreen platform unless QT_QPA_PLATFORM is set, and a
// temporary program folder (TRAKOLA_DIR) for the run.
class OffscreenProgram
{
public:
    OffscreenProgram()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("TRAKOLA_DIR", m_programDir.path().toUtf8());
    }

private:
    QTemporaryDir m_programDir;
};

// The main window over the run's program folder, shown (side panels moving at once) with the files
// listed one batch per file's folder, as a search adds them.
struct ListedMainWindow {
    AppContext context;
    frmMain window{context};

    // False when there are no files or the window was never exposed.
    bool show(const QStringList &paths)
    {
        window.sidePanels()->setStepPause(0);
        window.show();
        if (paths.isEmpty() || !QTest::qWaitForWindowExposed(&window))
            return false;
        for (const QString &p : paths) {
            const QFileInfo fi(p);
            window.addFiles({fi.fileName()}, fi.absolutePath() + QLatin1Char('/'));
        }
        QCoreApplication::processEvents();
        return true;
    }
};

} // namespace Bench
