/*
 * Connects the search form to a KeywordEngine, which holds the result model and runs the queries.
 * Typing goes straight to the engine, whose signals update the counter and the two jump buttons.
 * Choosing a field resets the columns and empties the text. Selecting a row tells the engine which
 * record the jump commands will use.
 */
#include "frmMotRech.h"
#include "ui_frmMotRech.h"

#include "CatalogueFields.h"
#include "KeywordEngine.h"
#include "OptionsFile.h"

#include <QFont>
#include <QHeaderView>
#include <QScreen>

#include <cmath>

// Q_INIT_RESOURCE must be expanded outside any namespace, hence a global static function. It keeps
// the pictures available when this code is linked from a static library.
static void initSearchPictures()
{
    Q_INIT_RESOURCE(catalogue_search_pictures);
}

namespace
{
// Arial 8.25 points at 96 dots per inch; where Arial is missing the system gives its metric twin
// (Liberation Sans) or another sans-serif.
QFont windowFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    // 8.25 × 96 / 72 = 11 pixels, whatever the screen's own resolution.
    font.setPixelSize(11);
    return font;
}
} // namespace

frmMotRech::frmMotRech(RecordSet &records, const QString &cataloguePath, const QString &optionsFile,
                       QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      ui(std::make_unique<Ui::frmMotRech>()), m_records(records), m_optionsFile(optionsFile),
      m_engine(new KeywordEngine(this))
{
    initSearchPictures();
    ui->setupUi(this);
    setFont(windowFont());
    setFixedSize(size());
    centreOnScreen();

    QTreeView *list = ui->lsvResult;
    // The model must be set before the selectionChanged connection below, because setModel() gives
    // the view a new selection model.
    list->setModel(m_engine->model());
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(QHeaderView::Interactive);
    // Without this, the style's minimum would widen the narrow columns.
    list->header()->setMinimumSectionSize(1);
    ui->cmbColonne->addItems(CatalogueFields::userNames());

    connect(ui->txtSearch, &QLineEdit::textChanged, m_engine, &KeywordEngine::search);
    connect(m_engine, &KeywordEngine::counterTextChanged, ui->lblInfo, &QLabel::setText);
    connect(m_engine, &KeywordEngine::jumpCommandsEnabled, this, &frmMotRech::setJumpCommandsEnabled);
    connect(ui->cmbColonne, &QComboBox::activated, this, &frmMotRech::chooseField);
    // A row clicked, or reached with the keyboard: its record number becomes CompteurChoisi.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                // A change that only deselects rows brings nothing to choose.
                if (selected.isEmpty())
                    return;
                setJumpCommandsEnabled(m_engine->chooseRow(selected.indexes().first().row()));
            });
    connect(list, &QAbstractItemView::doubleClicked, this, &frmMotRech::goToRow);
    connect(ui->btnAtteindre, &QAbstractButton::clicked, this, &frmMotRech::goToRow);
    connect(ui->btnModifBase, &QAbstractButton::clicked, this, &frmMotRech::editRow);
    connect(ui->btnFermer, &QAbstractButton::clicked, this, &QDialog::reject);

    // Load.
    m_engine->open(cataloguePath);
    ui->cmbColonne->setCurrentIndex(0);
    // setCurrentIndex() doesn't emit activated, which is kept for the user's choices, so the first
    // field is applied by hand.
    chooseField(0);
}

frmMotRech::~frmMotRech()
{
    // The engine is a child object, deleted only after the members of this class; closing here
    // ends the connection while the form still exists.
    m_engine->close();
}

void frmMotRech::centreOnScreen()
{
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void frmMotRech::chooseField(int index)
{
    const QString field = ui->cmbColonne->itemText(index);
    const auto widths = OptionsFile::readWidths(m_optionsFile);
    const auto columns = m_engine->chooseField(field, widths);
    QTreeView *list = ui->lsvResult;
    for (int c = 0; c < ResultColumns::Count; ++c) {
        // A width of 123.4 is set as 123; anything that rounds to 0 hides the column.
        const int pixels = int(std::lround(columns[size_t(c)].width));
        list->setColumnHidden(c, pixels <= 0);
        if (pixels > 0)
            list->setColumnWidth(c, pixels);
    }
    // The text is emptied, which empties the list through the search.
    if (!ui->txtSearch->text().isEmpty())
        ui->txtSearch->clear();
}

void frmMotRech::setJumpCommandsEnabled(bool enabled)
{
    ui->btnAtteindre->setEnabled(enabled);
    ui->btnModifBase->setEnabled(enabled);
}

void frmMotRech::goToRow()
{
    // The record set is moved before accept(), so the catalogue is already on the record when the
    // window closes.
    m_engine->goToChosenRecord(m_records);
    accept();
}

void frmMotRech::editRow()
{
    goToRow();
    // accept() hides the dialog but doesn't destroy it, so the engine can still give the record
    // number. In a modal run, the signal goes out before exec() returns.
    emit rowEditorRequested(m_engine->compteurChoisi());
}
