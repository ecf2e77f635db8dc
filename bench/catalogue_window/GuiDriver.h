#pragma once
// What the offscreen drivers of the catalogue window share (beside bench/common): the program
// folder with a fresh copy of the empty catalogue for every run, the main window listing the files
// of a folder with the catalogue window opened over it, and the add options dialog answered "OK".

#include "AppContext.h"
#include "BenchDriver.h"
#include "frmBase.h"
#include "frmMain.h"
#include "frmMainForm.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace GuiDriver
{

using Bench::median;

// PROGRAM_DIR (holding Trakola.empty.mdb) and the *.mp3 files of FOLDER, by name.
struct Setup {
    Setup(const QString &programDir, const QString &folderPath)
        : programDir(programDir), folder(folderPath),
          names(folder.entryList({QStringLiteral("*.mp3")}, QDir::Files, QDir::Name))
    {
    }
    // A fresh copy of the empty catalogue as Trakola.mdb; false (said on stderr) when it fails.
    bool freshCatalogue() const
    {
        const QString empty = programDir + QStringLiteral("/Trakola.empty.mdb");
        const QString catalogue = programDir + QStringLiteral("/Trakola.mdb");
        QFile::remove(catalogue);
        if (QFile::copy(empty, catalogue))
            return true;
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(empty));
        return false;
    }

    QString programDir;
    QDir folder;
    QStringList names;
};

// The main window listing the files (as a search of the folder would) and the catalogue window
// opened from it ("Base de données"); base() is null when it did not open.
class CatalogueRun
{
public:
    enum class Open { Now, Later };
    explicit CatalogueRun(const Setup &setup, Open when = Open::Now)
        : m_context(setup.programDir), m_main(m_context)
    {
        m_main.addFiles(setup.names, setup.folder.absolutePath() + QLatin1Char('/'));
        m_main.show();
        if (when == Open::Now)
            openCatalogue();
    }
    // The click on "Base de données".
    frmBase *openCatalogue()
    {
        m_main.form()->btnBase->click();
        m_base = m_main.findChild<frmBase *>();
        return m_base;
    }
    AppContext &context() { return m_context; }
    frmMain &mainWindow() { return m_main; }
    frmBase *base() const { return m_base; }

private:
    AppContext m_context;
    frmMain m_main;
    frmBase *m_base = nullptr;
};

// A run over a fresh copy of the empty catalogue with the catalogue window opened; null (said on
// stderr) when the copy failed or the window did not open.
inline std::unique_ptr<CatalogueRun> freshRun(const Setup &setup)
{
    if (!setup.freshCatalogue())
        return nullptr;
    auto run = std::make_unique<CatalogueRun>(setup);
    if (run->base())
        return run;
    std::fprintf(stderr, "the catalogue window did not open\n");
    return nullptr;
}

// Notes when a widget has been painted: arm(), act, then waitForPaint() turns the event loop until
// the widget's paint event has been handled (the window's whole frame is then painted too).
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget = nullptr) { watch(widget); }
    void watch(QWidget *widget)
    {
        if (m_widget)
            m_widget->removeEventFilter(this);
        m_widget = widget;
        if (widget)
            widget->installEventFilter(this);
    }
    void arm() { m_painted = false; }
    void waitForPaint()
    {
        while (!m_painted)
            QCoreApplication::processEvents();
    }
    // Turns the event loop until nothing is pending and a paint has been seen since arm().
    void settle()
    {
        waitForPaint();
        QCoreApplication::processEvents();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && event->type() == QEvent::Paint)
            m_painted = true;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    bool m_painted = false;
};

// Answers the options dialog with "OK" as soon as it shows.
inline void answerOptionsDialog()
{
    auto *poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            d->findChild<QAbstractButton *>(QStringLiteral("btnOk"))->click();
        }
    });
    poll->start();
}

} // namespace GuiDriver
