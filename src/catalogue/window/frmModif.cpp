#include "frmModif.h"
#include "ui_frmModif.h"

#include "DigitsValidator.h"
#include "FreeTextCombo.h"
#include "Genres.h"
#include "LabelFit.h"
#include "Messages.h"
#include "RecordSet.h"
#include "RowEditing.h"

#include <algorithm>

namespace {
constexpr int GenreBox = 4; // place of the genre in box order
}

frmModif::frmModif(RecordSet &records, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::frmModif>()), m_records(records)
{
    ui->setupUi(this);
    setFixedSize(size());
    ui->txtAnnee->setObjectName(QStringLiteral("txtAnnée"));
    DigitsValidator::install(ui->txtAnnee, 4);
    ui->cmbGenre->addItems(Genres::names());
    FreeTextCombo::install(ui->cmbGenre); // free text, stored as typed
    // The notice's two lines were laid out for a narrower font than most systems have.
    LabelFit::fit(ui->Label17, ui->Label17->font(), 8);
    // What the program puts in a box is not cut to the box's limit (only typing is).
    for (QLineEdit *box : lineBoxes())
        box->setProperty("typedLimit", box->maxLength());

    connect(ui->btnHaut, &QAbstractButton::clicked, this, &frmModif::previous);
    connect(ui->btnBas, &QAbstractButton::clicked, this, &frmModif::next);
    connect(ui->btnAppliquer, &QAbstractButton::clicked, this, &frmModif::apply);
    connect(ui->btnFermer, &QAbstractButton::clicked, this, &frmModif::reject);

    fill(RowEditing::readRow(m_records));
}

frmModif::~frmModif() = default;

QList<QLineEdit *> frmModif::lineBoxes() const
{
    return {ui->txtTitre,   ui->txtArtiste,  ui->txtAlbum,  ui->txtAnnee,     ui->txtCommentaire,
            ui->txtNomFichier, ui->txtNomArchive, ui->txtTaille, ui->txtDuree, ui->txtType,
            ui->txtDebit,   ui->txtMode,     ui->txtCrc,    ui->txtCopyright, ui->txtOriginal,
            ui->txtEmphasis};
}

QStringList frmModif::boxTexts() const
{
    QStringList texts;
    for (QLineEdit *box : lineBoxes())
        texts.append(box->text());
    texts.insert(GenreBox, ui->cmbGenre->currentText());
    return texts;
}

void frmModif::fill(const QStringList &texts)
{
    QStringList lines = texts;
    const QString genre = lines.takeAt(GenreBox);
    const QList<QLineEdit *> boxes = lineBoxes();
    for (int i = 0; i < boxes.size(); ++i) {
        QLineEdit *box = boxes[i];
        // A stored text longer than the typing limit is shown whole.
        const int limit = box->property("typedLimit").toInt();
        box->setMaxLength(std::max(limit, int(lines.at(i).size())));
        box->setText(lines.at(i));
    }
    ui->cmbGenre->setEditText(genre);
}

void frmModif::previous()
{
    fill(RowEditing::emptyRow()); // the boxes are emptied first
    if (RowEditing::movePrevious(m_records))
        fill(RowEditing::readRow(m_records));
}

void frmModif::next()
{
    fill(RowEditing::emptyRow());
    if (RowEditing::moveNext(m_records))
        fill(RowEditing::readRow(m_records));
}

void frmModif::apply()
{
    if (m_records.currentRow() < 0)
        return;
    if (!RowEditing::applyRow(m_records, boxTexts()))
        Messages::show(this, m_records.lastError(), Messages::Icon::Critical);
    fill(RowEditing::readRow(m_records));
}
