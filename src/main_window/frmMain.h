#pragma once
// The main window: the search result lists (List1, File1 and its hidden companion File2; the
// player's random order lives in the Player), the three side panels, the tag editor, the command buttons and
// the menus. It is the start-up window and the door to every other window; closing it ends the program.
//
// Other windows use it through SearchTarget (the folder search fills the lists) and FileListAccess
// (they walk the file list: selectFile(i) shows entry i exactly as a click does, then they read
// currentPath() and the displayed texts).
//
// Three parts: FileListAdapter is the file list the other windows walk (counts, paths, current
// entry, selection, removal), CurrentFileDisplay shows the current file (panels, quiet walks, the
// reading choice), and this class wires the widgets to them and runs the commands of the menus and
// buttons. Its own FileListAccess and display methods hand each call to those two.

#include "FileListAccess.h"
#include "PanelTexts.h"
#include "SearchTarget.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class AppContext;
class CurrentFileDisplay;
class FileListAdapter;
class HoverHelp;
class Player;
class frmChemin;
class frmLecteur;
class QCheckBox;
class SearchResultLists;
class SidePanels;
struct PanelTexts;
namespace Ui
{
class frmMain;
}

class frmMain : public QMainWindow, public SearchTarget, public FileListAccess
{
    Q_OBJECT
public:
    // Runs the start-up of the window: the catalogue file path, the genre list, the recent folders.
    // (The refusal of a second instance happens before, in main().) The context outlives the window.
    explicit frmMain(AppContext &context, QWidget *parent = nullptr);
    ~frmMain() override;

    // Every control of the window, under its own name (ui->File1, ui->lblNom, ui->chckReadonly...).
    Ui::frmMain *form() const { return ui.get(); }

    // --- SearchTarget: what the folder search fills
    void clearResults() override;
    void addFolder(const QString &path) override;
    int folderCount() const override;
    QString folderAt(int index) const override;
    void addFiles(const QStringList &names, const QString &folderWithSlash) override;
    int fileCount() const override;
    void setFolderCaption(const QString &caption) override;
    void setFileCaption(const QString &caption) override;

    // --- FileListAccess and the lists: each call handed to the FileListAdapter (described there)
    QString fileNameAt(int index) const override;
    QString fullPathAt(int index) const override;
    void selectFile(int index) override;
    QString currentPath() const override;
    PanelTexts currentPanelTexts() const override;
    void beginQuietWalk() override;
    void endQuietWalk() override;
    QString folderOfFile(int index) const;
    int currentIndex() const;
    QList<int> selectedIndexes() const;
    void removeFileAt(int index);

    // --- Detail display: handed to the CurrentFileDisplay (described there)
    // The click handler of File1: shows the current entry (path, attributes, size, header, tag).
    void showCurrentEntry();
    void setCurrentPath(const QString &path);
    void chckget(const QString &fichier);
    static QString SecondeEnHeure(qint64 seconds);
    // Sets the attributes of the current file (lblNom) to the sum of the four boxes; failures leave
    // the file unchanged, silently.
    void chckset();
    // "Mettre à jour": writes the editor's tag to the current entry's file.
    void updateTag();
    // "Lecture complète des fichiers": the panels, the size and the tag editor come from the whole
    // file (CompleteReading) instead of its first 4096 bytes and last 128. The choice is kept in
    // Lecture.opt and said in the title bar; the shown entry is shown again in the new reading.
    bool completeReading() const;
    void setCompleteReading(bool complete);

    // --- Start-up state
    QString catalogueFile() const { return m_catalogueFile; } // Trakola.mdb in the program folder
    const QStringList &Matrix() const { return m_matrix; }    // the 148 genre names
    // Shows the context's recent folders in mnuRecent1..5 and mnuEffaceRecents.
    // hideEmpty: the start-up rule (items of empty folders hidden); otherwise items are only shown.
    void refreshRecentMenu(bool hideEmpty = true);
    SidePanels *sidePanels() const { return m_panels; }
    HoverHelp *hoverHelp() const { return m_hover; }

    // --- List commands
    // "Effacer": removes the selected entries of File1 and File2; the current file is emptied.
    void removeSelectedEntries();
    // "Effacer les listes": empties the three lists; the assistant goes back to step 1.
    void clearLists();
    // "Supprimer le fichier": moves the current file to the trash after the user's yes; the entry
    // leaves the lists only when the file is gone.
    void deleteCurrentFile();
    // "Atteindre le dossier...": opens the current entry's folder in the desktop's file manager.
    void openCurrentFolder();
    // "Enregistrer sous": writes the names of File1 into a text file the user chooses.
    void saveList();
    // "Calculer la taille et la durée totale": shows every entry in turn and the totals.
    void showTotals();
    // "Rechercher les doublons": selects the entries whose files hold the same audio.
    void findDuplicates();
    // "Lecture": loads the current file into the player, starts it and shows the player window
    // (loading the window when it is not loaded); a failure is reported.
    void playCurrent();
    // The player (created on first use).
    Player &player();
    // The player window while it is loaded, otherwise nullptr.
    frmLecteur *playerWindow() const;

    // --- The folder search
    // True while a search window fills the lists (a shown one, or a hidden one from a recent folder).
    bool isSearching() const;
    // The folder named on the command line: searched with its sub-folders as a recent folder is
    // (without showing the search window, the result message at the end); then the entries whose
    // full paths are among files are selected, the first file named among them made current.
    void searchAndSelect(const QString &folder, const QStringList &files);
    // Keeps command (true) while a search runs, to run it once the search's loop has returned.
    bool runsLater(std::function<void()> command);
    void runKeptCommands();

signals:
    // A user click on chckReadonly, chckHide or chckArch (the box has its new state already).
    void attributeBoxClicked();
    // The detail display of entry index (-1: none) has just run.
    void currentEntryShown(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setUpLook();
    void setUpHoverHelp();
    void connectCommands();
    void loadGenres();
    frmChemin *newSearchWindow();
    void openSearch();
    void searchRecent(int k);
    void selectFiles(const QStringList &paths);
    void clearRecentFolders();
    void showAssistant();
    void setAssistantStep(int step);
    void showAbout();
    void showWholeListAttributes();
    void openCatalogue();
    void quitProgram();

    AppContext &m_context;
    std::unique_ptr<Ui::frmMain> ui;
    SearchResultLists *m_lists;               // List1, File1 and File2, shown by the List1 and File1 views
    CurrentFileDisplay *m_display = nullptr;  // the current file's path, panels and tag editor
    std::unique_ptr<FileListAdapter> m_files; // the file list as other windows walk it
    SidePanels *m_panels = nullptr;
    HoverHelp *m_hover = nullptr;
    Player *m_player = nullptr;
    bool m_listCommandRunning = false; // a removal or the totals walk the list
    // Commands given while a search runs in the background (its loop lets the event loop run)
    // that would change or walk the lists it fills: they run once its loop has returned.
    std::vector<std::function<void()>> m_keptCommands;
    QStringList m_matrix;
    QString m_catalogueFile;
    QPointer<frmLecteur> m_lecteur;      // the player window while it is loaded
    QPointer<frmChemin> m_runningSearch; // the search window whose search runs (or ran last)
    bool m_pressing = false;             // a mouse press on File1 is being handled
    bool m_shownByPress = false;         // that press already showed the entry (current entry changed)
    bool m_centred = false;
};
