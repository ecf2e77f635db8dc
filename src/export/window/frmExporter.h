#pragma once
// The export window: the catalogue given away either as a copy of its file, under a name and in a
// folder the user chooses ("Exporter vers Access"), or as a new spreadsheet that the desktop's
// spreadsheet program opens ("Exporter vers Excel"). Opened modally by the catalogue window over
// its record set; both exports close it when they are done, "Annuler" closes it without exporting.
//
// The spreadsheet export walks the rows in this window's thread and lets pending events run every
// 16 ms; the packing of the finished file runs on a thread of its own while this one goes on
// running events. So the program repaints and answers while it runs; the window's own commands
// wait for its end.

#include <QDialog>

#include <memory>

class RecordSet;
namespace Ui
{
class frmExporter;
}

class frmExporter : public QDialog
{
    Q_OBJECT
public:
    // catalogueFile: the file the record set's store reads (the copy's source).
    frmExporter(RecordSet &records, const QString &catalogueFile, QWidget *parent = nullptr);
    ~frmExporter() override;

    Ui::frmExporter *form() const { return ui.get(); }

    // "Liste des MP3.mdb" in the user's documents folder (the home folder when there is none): the
    // path box's first text.
    static QString defaultDestination();

    void chooseAccess(); // "Exporter vers Access"
    void chooseExcel();  // "Exporter vers Excel"
    void browse();       // "Parcourir..."
    void exportList();   // "Exporter" (Enter)
    bool isExporting() const { return m_exporting; }

public slots:
    void reject() override; // "Annuler", Escape, the title bar's close: not while an export runs

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void exportCopy();
    void exportSpreadsheet();
    void setExporting(bool exporting);
    void centreOnScreen();

    std::unique_ptr<Ui::frmExporter> ui;
    RecordSet &m_records;
    QString m_catalogueFile;
    // A file the save dialog has already had the user agree to replace.
    QString m_replaceAgreed;
    bool m_exporting = false;
};
