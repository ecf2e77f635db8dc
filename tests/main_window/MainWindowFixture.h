#pragma once
// A main window over a temporary program folder (TRAKOLA_DIR) and an application context of its own,
// with the message boxes recorded and the side panels moving without pauses. Files for the lists
// are made in the same folder.

#include "AppContext.h"
#include "MessageRecorder.h"
#include "Mp3Builder.h"
#include "RecentFolders.h"
#include "SidePanels.h"
#include "frmMain.h"
#include "frmMainForm.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

class MainWindowFixture : public ::testing::Test
{
protected:
    // Writes RecPath.opt before the window starts (nullptr: no file).
    virtual const char *recentFile() const { return nullptr; }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("TRAKOLA_DIR", dir.path().toUtf8());
        if (const char *content = recentFile()) {
            QFile f(dir.filePath("RecPath.opt"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // A freshly started program: a new context, then the window.
        context = std::make_unique<AppContext>(dir.path());
        w = std::make_unique<frmMain>(*context);
        ui = w->form();
        w->sidePanels()->setStepPause(0);
    }

    void TearDown() override
    {
        w.reset();
        context.reset();
        qunsetenv("TRAKOLA_DIR");
    }

    RecentFolders &recent() { return context->recentFolders(); }

    // Writes a file in the music folder and returns its folder with the trailing "/".
    QString music() const { return dir.filePath("music") + "/"; }
    QString makeFile(const QString &name, const Mp3Builder &b)
    {
        QDir().mkpath(music());
        const QString path = music() + name;
        EXPECT_TRUE(b.writeTo(path)) << path.toStdString();
        return path;
    }

    QTemporaryDir dir;
    MessageRecorder recorder;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<frmMain> w;
    Ui::frmMain *ui = nullptr;
};
