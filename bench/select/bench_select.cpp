// trakola-bench-select CORPUS_DIR [--files N] [--runs R]
//
// Over the first N files of the benchmark corpus (corpus-files.txt), on the offscreen platform:
//   reference: panelTextsFor(path, analyser) - the core function that computes every text the
//              window shows for a file;
//   selection: a mouse click on the File1 entry, until the panels are filled and repainted.
// and, to show where the time of the click goes: the reference run right after a repaint of the
// window (the conditions of a click: the painting has just filled the processor caches with other
// things), the same selection made by code (selectFile, as the other windows walk the list), the
// attribute boxes alone (chckget) and the attribute read alone.
// Both run R times over the same files with a warm page cache, interleaved; the best run of each is
// reported in µs per file, with the ratio selection / reference.

#include "ApplicationLook.h"
#include "PanelTexts.h"
#include "AppContext.h"
#include "CorpusList.h"
#include "SidePanels.h"
#include "clsMP3.h"
#include "frmMain.h"
#include "frmMainForm.h"
#include "FileAttributes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir programDir;
    qputenv("TRAKOLA_DIR", programDir.path().toUtf8());
    QApplication app(argc, argv);
    ApplicationLook::apply(app);

    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: trakola-bench-select CORPUS_DIR [--files N] [--runs R]\n");
        return 2;
    }
    const QDir corpus(args.at(1));
    int maxFiles = 2000, runs = 5;
    for (int i = 2; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--files"))
            maxFiles = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--runs"))
            runs = args.at(i + 1).toInt();
    }

    const QStringList paths = corpusPaths(corpus, maxFiles);
    if (paths.isEmpty())
        return 1;

    AppContext context;
    frmMain w(context);
    w.sidePanels()->setStepPause(0);
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return 1;
    // The list as a search fills it: one batch per folder.
    for (const QString &p : paths) {
        const QFileInfo fi(p);
        w.addFiles({fi.fileName()}, fi.absolutePath() + QLatin1Char('/'));
    }
    QCoreApplication::processEvents();

    QListView *list = w.form()->File1;
    const QLocale locale;
    clsMP3 analyser;
    auto reference = [&] {
        QElapsedTimer t;
        qint64 total = 0;
        for (const QString &p : paths) {
            t.start();
            const PanelTexts texts = panelTextsFor(p, analyser, locale);
            total += t.nsecsElapsed();
            if (texts.tailleFichier.isEmpty())
                std::abort();
        }
        return total;
    };
    auto selection = [&](bool repaint) {
        QElapsedTimer t;
        qint64 total = 0;
        for (int i = 0; i < paths.size(); ++i) {
            const QModelIndex index = list->model()->index(i, 0);
            list->scrollTo(index);
            QCoreApplication::processEvents();
            const QPoint at = list->visualRect(index).center();
            t.start();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            if (repaint)
                QCoreApplication::processEvents(); // repaint of the panels
            total += t.nsecsElapsed();
            if (!repaint)
                QCoreApplication::processEvents();
            if (w.currentPath() != paths.at(i))
                std::abort();
        }
        return total;
    };

    auto coldReference = [&] {
        QElapsedTimer t;
        qint64 total = 0;
        for (const QString &p : paths) {
            w.update();
            QCoreApplication::processEvents();
            t.start();
            const PanelTexts texts = panelTextsFor(p, analyser, locale);
            total += t.nsecsElapsed();
            if (texts.tailleFichier.isEmpty())
                std::abort();
        }
        return total;
    };
    auto byCode = [&] {
        QElapsedTimer t;
        qint64 total = 0;
        for (int i = 0; i < paths.size(); ++i) {
            t.start();
            w.selectFile(i);
            total += t.nsecsElapsed();
            QCoreApplication::processEvents();
            if (w.currentPath() != paths.at(i))
                std::abort();
        }
        return total;
    };
    auto boxes = [&] {
        QElapsedTimer t;
        t.start();
        for (const QString &p : paths)
            w.chckget(p);
        return t.nsecsElapsed();
    };
    auto attributes = [&] {
        QElapsedTimer t;
        t.start();
        int sum = 0;
        for (const QString &p : paths)
            sum += FileAttributes::read(p).value_or(1000);
        if (sum >= 1000)
            std::abort();
        return t.nsecsElapsed();
    };

    reference();
    selection(true); // warm-up: page cache, fonts, first paints
    qint64 bestRef = -1, bestSel = -1, bestNoPaint = -1, bestCold = -1, bestCode = -1, bestBoxes = -1,
           bestAttr = -1;
    auto keep = [](qint64 &best, qint64 v) { best = best < 0 ? v : std::min(best, v); };
    for (int r = 0; r < runs; ++r) {
        keep(bestRef, reference());
        keep(bestSel, selection(true));
        keep(bestNoPaint, selection(false));
        keep(bestCold, coldReference());
        keep(bestCode, byCode());
        keep(bestBoxes, boxes());
        keep(bestAttr, attributes());
    }
    const double n = paths.size();
    const double refUs = bestRef / 1000.0 / n, selUs = bestSel / 1000.0 / n;
    const double noPaintUs = bestNoPaint / 1000.0 / n;
    auto row = [&](const char *label, double us, bool ratio) {
        const QByteArray padded = QString::fromUtf8(label).leftJustified(52).toUtf8();
        if (ratio)
            std::printf("  %s %8.1f µs/fichier   x%.2f de la référence\n", padded.constData(), us, us / refUs);
        else
            std::printf("  %s %8.1f µs/fichier\n", padded.constData(), us);
    };
    std::printf("Fichiers : %d (corpus %s), meilleur de %d passages, cache chaud\n", int(n),
                qPrintable(corpus.path()), runs);
    row("référence : panelTextsFor (textes du fichier)", refUs, false);
    row("sélection : clic sur File1 -> panneaux remplis", selUs, true);
    row("  dont le gestionnaire du clic (sans repeindre)", noPaintUs, true);
    std::printf("Détail :\n");
    row("référence juste après un repaint de la fenêtre", bestCold / 1000.0 / n, true);
    row("sélection par le code (selectFile, sans repeindre)", bestCode / 1000.0 / n, true);
    row("cases d'attributs seules (chckget)", bestBoxes / 1000.0 / n, true);
    row("lecture des attributs seule (FileAttributes::read)", bestAttr / 1000.0 / n, true);
    return 0;
}
