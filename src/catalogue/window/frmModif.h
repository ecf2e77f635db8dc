#pragma once
// "Modifier une ligne": the current row of the shared record set in 17 boxes, written back by
// "Appliquer*" and moved by "Précédent" / "Suivant". It changes the catalogue only, never a file.
// Closing it (Fermer, Escape, the title bar) drops changes not applied.

#include "RowEditing.h"

#include <QDialog>
#include <QStringList>
#include <QVector>

#include <memory>

class QLabel;
class QLineEdit;
class RecordSet;

namespace Ui
{
class frmModif;
}

class frmModif : public QDialog
{
    Q_OBJECT
public:
    // Loads the window with the genre list and fills the boxes from the current row.
    frmModif(RecordSet &records, QWidget *parent = nullptr);
    ~frmModif() override;

    // The 17 texts of the boxes in box order (Titre ... Emphasis; the genre box's text).
    QStringList boxTexts() const;

    // A box shows at most its typing limit plus this many characters of a stored text; a longer
    // text is shown cut, with a notice, and kept as stored unless the user edits that box.
    static constexpr int ShownMargin = RowEditing::ShownMargin;

    void previous(); // "Précédent"
    void next();     // "Suivant"
    void apply();    // "Appliquer*"

private:
    QList<QLineEdit *> lineBoxes() const; // the 16 text boxes, box order without the genre
    void fill(const QStringList &texts);
    // Per box (box order): the text shown of a stored text too long for it, else a null text.
    QVector<QString> m_cut;
    QLabel *m_longNotice = nullptr;
    int m_height = 0; // the window's own height, without the notice

    std::unique_ptr<Ui::frmModif> ui;
    RecordSet &m_records;
};
