#pragma once
// "Modifier une ligne": the current row of the shared record set in 17 boxes, written back by
// "Appliquer*" and moved by "Précédent" / "Suivant". It changes the catalogue only, never a file.
// Closing it (Fermer, Escape, the title bar) drops changes not applied.

#include <QDialog>
#include <QStringList>

#include <memory>

class QLineEdit;
class RecordSet;

namespace Ui {
class frmModif;
}

class frmModif : public QDialog {
    Q_OBJECT
public:
    // Loads the window with the genre list and fills the boxes from the current row.
    frmModif(RecordSet &records, QWidget *parent = nullptr);
    ~frmModif() override;

    // The 17 texts of the boxes in box order (Titre ... Emphasis; the genre box's text).
    QStringList boxTexts() const;

    void previous(); // "Précédent"
    void next();     // "Suivant"
    void apply();    // "Appliquer*"

private:
    QList<QLineEdit *> lineBoxes() const; // the 16 text boxes, box order without the genre
    void fill(const QStringList &texts);

    std::unique_ptr<Ui::frmModif> ui;
    RecordSet &m_records;
};
