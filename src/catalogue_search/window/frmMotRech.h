#pragma once
// "Trakola - Moteur de Recherche": finds catalogue records by keyword in one chosen field and lists
// them, searching again on every change of the text. From a row of the list, "Atteindre" (or a
// double click) makes that record the catalogue's current row and closes the window; "Modifier"
// does the same and then asks for the row editor (rowEditorRequested), which the catalogue window
// opens once this window has closed.
//
// Shown modally by the catalogue window. The window searches over a connection of its own, opened
// with it and closed with it; only the jump commands touch the catalogue's record set. The list's
// column widths come from the options file (Trakola.opt), read at every choice of field.

#include <QDialog>
#include <QString>

#include <memory>

class KeywordEngine;
class RecordSet;
namespace Ui
{
class frmMotRech;
}

class frmMotRech : public QDialog
{
    Q_OBJECT
public:
    // Load: the search connection opens on cataloguePath, the field "Titre" is chosen. records is the
    // catalogue's record set, the one the jump commands move.
    frmMotRech(RecordSet &records, const QString &cataloguePath, const QString &optionsFile,
               QWidget *parent = nullptr);
    // Unload: the search connection closes.
    ~frmMotRech() override;

    Ui::frmMotRech *form() const { return ui.get(); }
    KeywordEngine &engine() const { return *m_engine; }

    void chooseField(int index); // a choice in cmbColonne
    void goToRow();              // "Atteindre", or a double click on a row
    void editRow();              // "Modifier"

signals:
    // "Modifier": the catalogue's current row is the chosen record (Compteur, 0 when no row was
    // clicked); open the row editor on it.
    void rowEditorRequested(qint64 compteur);

private:
    void setJumpCommandsEnabled(bool enabled);
    void centreOnScreen();

    std::unique_ptr<Ui::frmMotRech> ui;
    RecordSet &m_records;
    QString m_optionsFile;
    KeywordEngine *m_engine;
};
