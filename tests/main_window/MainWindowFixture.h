#pragma once
// A main window over a temporary program folder (TRAKOLA_DIR), with the message boxes recorded and
// the side panels moving without pauses. Files for the lists are made in the same folder.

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

class MainWindowFixture : public ::testing::Test {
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
        // The one in-memory list lives as long as the test program: start each window from nothing,
        // as a freshly started program does.
        RecentFolders::shared().clear();
        w = std::make_unique<frmMain>();
        ui = w->form();
        w->sidePanels()->setStepPause(0);
    }

    void TearDown() override
    {
        w.reset();
        qunsetenv("TRAKOLA_DIR");
    }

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
    std::unique_ptr<frmMain> w;
    Ui::frmMain *ui = nullptr;
};
