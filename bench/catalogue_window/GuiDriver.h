#pragma once
// What the offscreen drivers of the catalogue window share: the median of timings, the program
// folder with a fresh copy of the empty catalogue for every run, the main window listing the files
// of a folder with the catalogue window opened over it, and the add options dialog answered "OK".

#include "AppContext.h"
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
#include <map>
#include <vector>

namespace GuiDriver {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A driver's command line: two paths, "--NAME N" for each number it knows (kept at or above its
// minimum) and "--NAME" for each flag it knows.
struct Arguments {
    struct Number {
        int value;
        int minimum;
    };
    QStringList paths;
    std::map<QString, Number> numbers; // by name, holding the defaults until read()
    QStringList flagsKnown;
    QStringList flagsSet;

    // False, after the usage line on stderr, unless exactly two paths were given.
    bool read(const QStringList &args, const char *usage)
    {
        for (int i = 0; i < args.size(); ++i) {
            const QString name = args[i].startsWith(QLatin1String("--")) ? args[i].mid(2) : QString();
            const auto number = numbers.find(name);
            if (number != numbers.end() && i + 1 < args.size())
                number->second.value = std::max(number->second.minimum, args[++i].toInt());
            else if (!name.isEmpty() && flagsKnown.contains(name))
                flagsSet.append(name);
            else
                paths.append(args[i]);
        }
        if (paths.size() == 2)
            return true;
        std::fprintf(stderr, "usage: %s\n", usage);
        return false;
    }
    int number(const char *name) const { return numbers.at(QLatin1String(name)).value; }
    bool flag(const char *name) const { return flagsSet.contains(QLatin1String(name)); }
};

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
class CatalogueRun {
public:
    enum class Open { Now, Later };
    explicit CatalogueRun(const Setup &setup, Open when = Open::Now) : m_context(setup.programDir), m_main(m_context)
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

// Notes when a widget has been painted: arm(), act, then waitForPaint() turns the event loop until
// the widget's paint event has been handled (the window's whole frame is then painted too).
class PaintWatch : public QObject {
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
