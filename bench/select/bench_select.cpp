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
#include "BenchDriver.h"
#include "CorpusList.h"
#include "FileAttributes.h"
#include "MainWindowDriver.h"
#include "PanelTexts.h"
#include "clsMP3.h"
#include "frmMain.h"
#include "frmMainForm.h"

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
    const Bench::OffscreenProgram program;
    QApplication app(argc, argv);
    ApplicationLook::apply(app);
    Bench::Arguments args{{{"files", {2000, 1}}, {"runs", {5, 1}}}};
    args.readOrExit(app.arguments(), "trakola-bench-select CORPUS_DIR [--files N] [--runs R]", 1, 1);
    const QDir corpus(args.paths[0]);
    const int runs = args.number("runs");
    const QStringList paths = corpusPaths(corpus, args.number("files"));
    Bench::ListedMainWindow main;
    if (!main.show(paths))
        return 1;
    frmMain &w = main.window;

    QListView *list = w.form()->File1;
    const QLocale locale;
    clsMP3 analyser;
    // The core function over every file; with afterRepaint, each call right after a repaint of the
    // window, as a click meets it.
    auto reference = [&](bool afterRepaint) {
        QElapsedTimer t;
        qint64 total = 0;
        for (const QString &p : paths) {
            if (afterRepaint) {
                w.update();
                QCoreApplication::processEvents();
            }
            t.start();
            const PanelTexts texts = panelTextsFor(p, analyser, locale);
            total += t.nsecsElapsed();
            if (texts.tailleFichier.isEmpty())
                std::abort();
        }
        return total;
    };
    // Makes every file current in turn: by a click, timed until the panels are repainted or only
    // until the click is handled, or by code (selectFile, as the other windows walk the list).
    enum class Select { ClickPainted, ClickHandled, ByCode };
    auto selection = [&](Select how) {
        QElapsedTimer t;
        qint64 total = 0;
        for (int i = 0; i < paths.size(); ++i) {
            if (how == Select::ByCode) {
                t.start();
                w.selectFile(i);
            } else {
                const QModelIndex index = list->model()->index(i, 0);
                list->scrollTo(index);
                QCoreApplication::processEvents();
                const QPoint at = list->visualRect(index).center();
                t.start();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                if (how == Select::ClickPainted)
                    QCoreApplication::processEvents(); // repaint of the panels
            }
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

    reference(false);
    selection(Select::ClickPainted); // warm-up: page cache, fonts, first paints
    qint64 bestRef = -1, bestSel = -1, bestNoPaint = -1, bestCold = -1, bestCode = -1, bestBoxes = -1,
           bestAttr = -1;
    for (int r = 0; r < runs; ++r) {
        Bench::keepBest(bestRef, reference(false));
        Bench::keepBest(bestSel, selection(Select::ClickPainted));
        Bench::keepBest(bestNoPaint, selection(Select::ClickHandled));
        Bench::keepBest(bestCold, reference(true));
        Bench::keepBest(bestCode, selection(Select::ByCode));
        Bench::keepBest(bestBoxes, boxes());
        Bench::keepBest(bestAttr, attributes());
    }
    const double n = paths.size();
    const double refUs = bestRef / 1000.0 / n, selUs = bestSel / 1000.0 / n;
    const double noPaintUs = bestNoPaint / 1000.0 / n;
    auto row = [&](const char *label, double us, bool ratio) {
        const QByteArray padded = QString::fromUtf8(label).leftJustified(52).toUtf8();
        if (ratio)
            std::printf("  %s %8.1f µs/fichier   x%.2f de la référence\n", padded.constData(), us,
                        us / refUs);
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
