#pragma once
// The main window's form on a bare window, without frmMain: the search result lists shown in File1,
// the current file's display over the form's controls and the file list adapter over both, wired as
// the window wires them (a change of File1's current entry shows it). Files for the lists are made
// in a temporary folder.

#include "CurrentFileDisplay.h"
#include "FileListAdapter.h"
#include "MessageRecorder.h"
#include "Mp3Builder.h"
#include "ReadingChoice.h"
#include "SearchResultLists.h"
#include "frmMainForm.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QTemporaryDir>

#include <memory>

class MainFormParts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        form.setupUi(&window);
        form.File1->setModel(lists.fileList());
        display = std::make_unique<CurrentFileDisplay>(&form, &window, dir.filePath(ReadingChoice::FileName));
        files = std::make_unique<FileListAdapter>(lists, *form.File1->selectionModel(), *display);
        QObject::connect(form.File1->selectionModel(), &QItemSelectionModel::currentChanged, &window,
                         [this] { files->showCurrentEntry(); });
    }

    void TearDown() override
    {
        files.reset();
        display.reset();
    }

    QString music() const { return dir.filePath("music") + "/"; }
    // Writes the files (MPEG-1 layer III headers, size 1000 * (k + 1) for the k-th) and lists them.
    void list(const QStringList &names)
    {
        QDir().mkpath(music());
        for (int k = 0; k < names.size(); ++k)
            ASSERT_TRUE(Mp3Builder(1000 * (k + 1))
                            .header(0, QByteArray::fromHex("FFFB9064"))
                            .writeTo(music() + names[k]));
        lists.addFiles(names, music());
    }

    QTemporaryDir dir;
    MessageRecorder recorder;
    QMainWindow window;
    Ui::frmMain form;
    SearchResultLists lists;
    std::unique_ptr<CurrentFileDisplay> display;
    std::unique_ptr<FileListAdapter> files;
};
