#pragma once
// The catalogue window: the whole catalogue (the shared record set rsListeMP3) in a grid whose
// current row is the record set's, six commands beside it, a counter and progress line below,
// menus for deletion of every row, sorting, and the windows of the later commands. It adds the
// main window's search result, opens the row editor and deletes rows.
//
// Opened without blocking by the main window, which it hides while it is open and shows again
// when it closes; the record set stays open, with its current row and order, after it closes.
//
// It is given what it uses of the program's run (Inputs): the catalogue's data environment, the add
// options, the options file with the column widths, and two calls into the assistant.

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

struct AddOptions;
class DataE1;
class AddLoop;
class FileListAccess;
class GridCurrentRow;
class GridRowRemoval;
class QModelIndex;
class RecordSet;
class RecordSetModel;
class QTimer;
class QToolButton;
namespace Ui
{
class frmBase;
}

class frmBase : public QMainWindow
{
    Q_OBJECT
public:
    struct Inputs {
        DataE1 &data;                              // Connection1 and rsListeMP3
        AddOptions &addOptions;                    // "Options d'ajout", kept from one add to the next
        QString optionsFile;                       // Trakola.opt: the stored column widths
        std::function<void(int)> setAssistantStep; // an add of every file ended: step 4
        std::function<void()> closeAssistant;      // the print preview is about to show
    };

    // Opens the catalogue (the first time) and shows the window maximised, hiding mainWindow. A
    // catalogue file that cannot serve is reported (its name and what is wrong) and nothing opens:
    // nullptr. The window is a child window of mainWindow and is destroyed when it closes.
    static frmBase *showCatalogue(const Inputs &inputs, FileListAccess &files, QWidget *mainWindow);

    // The record set of inputs.data must be open.
    frmBase(const Inputs &inputs, FileListAccess &files, QWidget *mainWindow);
    ~frmBase() override;

    Ui::frmBase *form() const { return ui.get(); }
    RecordSetModel *model() const { return m_model; }

    // True while a batch of two or more files is being added.
    bool ExitAjout() const { return m_exitAjout; }

    void addAll();     // "&Ajouter tout"
    void openEditor(); // "Modifier", or a double click on a row
    // The search engine's "Modifier": the editor on record compteur (none found: on no row).
    void openEditorOnRecord(qint64 compteur);
    void openSearchEngine(); // "Rechercher"
    void deleteRow();        // "Supprimer"
    void deleteAll();        // "Supprimer tout"
    void closeOrStop();      // "Fermer" / "Arrêter", Escape, the menu's "Fermer"
    void sortBy(const QString &fieldName);
    void openColumnDialog(); // "Imprimer", "Largeur des colonnes"

    // Sets the widths (twips) of the 17 user columns, in the order of the width entries.
    void setUserColumnWidths(const std::array<double, 17> &twips);

signals:
    // Every text the counter shows, in turn (row counts and add progress).
    void counterTextChanged(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    RecordSet &records() const;
    void setUpGrid();
    void setUpHoverHelp();
    void connectCommands();
    void setCounterText(const QString &text);
    void showCount();
    void setAddCommandsEnabled(bool enabled);
    void endBatch();
    void reportStoreError(const QString &error);
    void showEditor(); // the row editor on the current row, now
    // A command given while the add or "Supprimer tout" runs (their loops let the event loop run)
    // would run nested inside the loop and change the rows it walks: it is kept (true) and runs
    // once the loop has returned, in the order given. False: nothing runs, go ahead now.
    bool runsLater(std::function<void()> command);
    void runKeptCommands();
    void layOut();
    void centreOnScreen();

    std::unique_ptr<Ui::frmBase> ui;
    Inputs m_inputs;
    FileListAccess &m_files;
    QPointer<QWidget> m_mainWindow;
    RecordSetModel *m_model = nullptr;
    GridCurrentRow *m_currentRow = nullptr; // the grid's current row, the record set's
    GridRowRemoval *m_rowRemoval = nullptr; // a row deleted repaints only what it changed
    bool m_exitAjout = false;
    bool m_adding = false;        // an add loop runs (until it sees the stop)
    AddLoop *m_addLoop = nullptr; // the running add loop, while m_adding
    bool m_deleting = false;      // "Supprimer tout" runs
    bool m_closeWhenIdle = false;
    std::vector<std::function<void()>> m_keptCommands; // given during a loop, run after it
    QElapsedTimer m_sincePaint;                        // since the window was last painted
    QTimer *m_paintDue;                                // the paint put off to the end of the frame
    QTimer *m_gridPaintDue;                            // lets the grid paint again during a batch
};
