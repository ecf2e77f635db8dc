#pragma once
// "Largeur des colonnes à l'écran et à l'impression": the 17 column widths of Trakola.opt in two
// columns of boxes, and the page title. "Appliquer" stores the widths and hands them to the
// catalogue window (widthsApplied); "Aperçu / Imprimer" lays out the printed list from the first 13
// boxes and the title as they stand and shows the print preview. Opened modally by the catalogue
// window; nothing of it survives its closing but the file and the widths applied.
//
// It reads and writes the options file it is given, prints the record set it is given, and calls
// closeAssistant just before the preview shows.
//
// Width boxes take digits only, four at most (typing, paste and drop alike). A box left empty
// prints its column hidden and, applied, gives its column the default width (as the catalogue
// window does when it reads an empty entry from the file).

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class DataR1;
class QKeyEvent;
class QLineEdit;
class RecordSet;
namespace Ui
{
class frmColonnes;
}

class frmColonnes : public QDialog
{
    Q_OBJECT
public:
    // Loads the stored widths of optionsFile (Trakola.opt; the defaults when it is missing or short).
    frmColonnes(RecordSet &records, const QString &optionsFile, std::function<void()> closeAssistant,
                QWidget *parent = nullptr);
    ~frmColonnes() override;

    // The width box of an entry (1..17), in the order of the column table.
    QLineEdit *widthBox(int entry) const;
    QStringList widthTexts() const; // the 17 texts, in entry order

    bool apply();           // "Appliquer"; false when Trakola.opt could not be written (said)
    void applyAndClose();   // "OK"
    void restoreDefaults(); // "Valeurs par défaut"
    void showPreview();     // "Aperçu / Imprimer"
    // The report as "Aperçu / Imprimer" shows it now: the first 13 boxes and the title as they stand.
    std::unique_ptr<DataR1> report() const;

protected:
    void keyPressEvent(QKeyEvent *event) override; // Enter: "OK", the default button

signals:
    // The widths in twips of the 17 columns, in entry order, for the catalogue grid.
    void widthsApplied(const std::array<double, 17> &twips);

private:
    std::unique_ptr<Ui::frmColonnes> ui;
    RecordSet &m_records;
    QString m_optionsFile;
    std::function<void()> m_closeAssistant;
    std::array<QLineEdit *, 17> m_boxes{};
};
