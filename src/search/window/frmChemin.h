#pragma once
// The folder search window "Choix du dossier de recherche": the drive list, the folder tree, the
// path box, the sub-folder option, "Explorer", "Rechercher" and "Annuler". It fills the main
// window's lists through a SearchTarget and tells the main window what happened through signals.
//
// Use, from the main window:
//   frmChemin w(target, recent, this);    // the load: reads RecPath.opt, places the lists
//   connect(&w, &frmChemin::searchStarting, ...);    // another window's search gives way
//   connect(&w, &frmChemin::searchFinished, ...);    // assistant step 2
//   connect(&w, &frmChemin::searchCancelled, ...);   // assistant step 1
//   connect(&w, &frmChemin::recentFoldersChanged, ...); // refresh mnuRecent1..5
//   w.exec();
// and for a recent folder (the window is never shown and deletes itself after the search):
//   auto *w = new frmChemin(target, recent, this); connect(...); w->startDeferred(path, flag == 1);

#include "Mp3Search.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

class RecentFolders;
class SearchTarget;
namespace Ui
{
class frmChemin;
}

class frmChemin : public QDialog
{
    Q_OBJECT
public:
    // recent: the program's in-memory recent list, read again from its file here and updated after a
    // search of a new folder.
    frmChemin(SearchTarget &target, RecentFolders &recent, QWidget *parent = nullptr);
    ~frmChemin() override;

    // How often the search lets the event loop run (10 ms; 0: at every check, which tests use so
    // that an action posted during the search is handled at its next check).
    void setYieldIntervalMs(int ms);

    // Search from a recent item: puts path and the flag into the path box and the sub-folder
    // option and starts the search about 10 ms later (Timer2). The window stays hidden and deletes
    // itself once the search has ended.
    void startDeferred(const QString &path, bool subFolders);

    // bBoucle: true while this window's search runs.
    bool bBoucle() const { return m_search.bBoucle(); }
    // TempsRecherche: hundredths of a second since the current search started (monotonic clock).
    qint64 TempsRecherche() const;

    // Stops this window's running search, if any, without a message, without touching the lists or
    // the recent folders (the program is ending, or another search replaces it).
    void abandonSearch();

signals:
    void searchStarting();       // a search starts now (any other running search must give way)
    void searchFinished();       // the result message has been shown
    void searchCancelled();      // "Annuler" (or closing the window) during a search
    void searchEnded();          // the search's loop has returned, whatever its end
    void recentFoldersChanged(); // the recent list got a new first folder (and RecPath.opt with it)

public slots:
    void startSearch(); // "Rechercher"

protected:
    void reject() override; // "Annuler", Escape and the title-bar button
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void loadPlaces();
    void fallBackToHome();
    void onDriveChosen(int index);
    void onExplorer();
    void updateRecentFolders();
    void endWindow(int result);

    std::unique_ptr<Ui::frmChemin> ui;
    SearchTarget &m_target;
    RecentFolders &m_recent;
    Mp3Search m_search;
    QElapsedTimer m_clock; // Timer1
    QTimer m_timer2;       // one-shot start from a recent folder
    bool m_clockRunning = false;
    bool m_deferred = false;
    bool m_ending = false;
    bool m_centred = false;
};
