#include "frmBase.h"
#include "ui_frmBase.h"

#include "AddLoop.h"
#include "AddOptions.h"
#include "CatalogueFields.h"
#include "CatalogueWindowRules.h"
#include "ColumnTable.h"
#include "DataE1.h"
#include "DeleteAllLoop.h"
#include "FileListAccess.h"
#include "GridCellPainter.h"
#include "GridCurrentRow.h"
#include "GridRowRemoval.h"
#include "HoverHelp.h"
#include "Messages.h"
#include "OptionsFile.h"
#include "RecordSet.h"
#include "RecordSetModel.h"
#include "SteadyHeader.h"
#include "SteadyScrollBar.h"
#include "frmColonnes.h"
#include "frmExporter.h"
#include "frmModif.h"
#include "frmMotRech.h"
#include "frmNomArchive.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <cmath>

static void initCataloguePictures()
{
    Q_INIT_RESOURCE(catalogue_pictures);
}

namespace
{
using namespace CatalogueWindowRules;

const QString DefaultHover =
    QStringLiteral("Trakola - Pointer sur une commande pour obtenir une description");
constexpr double TwipsPerPixel = 15.0;
constexpr int FrameMs = 16;       // one frame of a 60 Hz screen
constexpr int GridFrameMs = 250;  // the grid's pace during a batch
const QSize DesignSize(683, 501); // 10245 x 7515 twips

int pixels(double twips)
{
    return int(std::lround(twips / TwipsPerPixel));
}

QRect pixels(const QRect &twips)
{
    return QRect(pixels(twips.x()), pixels(twips.y()), pixels(twips.width()), pixels(twips.height()));
}

// Design widths of the grid columns until the stored ones apply.
constexpr int CompteurWidth = 915;
constexpr int AnneeWidth = 690;
constexpr int OtherWidth = 1740;
} // namespace

frmBase *frmBase::showCatalogue(const Inputs &inputs, FileListAccess &files, QWidget *mainWindow)
{
    DataE1 &data = inputs.data;
    if (!data.openRecordSet()) {
        Messages::show(mainWindow, data.errorText(), Messages::Icon::Critical, Messages::Buttons::Ok,
                       QStringLiteral("Trakola - Base de données"));
        return nullptr;
    }
    auto *w = new frmBase(inputs, files, mainWindow);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->showMaximized();
    if (mainWindow)
        mainWindow->hide();
    return w;
}

frmBase::frmBase(const Inputs &inputs, FileListAccess &files, QWidget *mainWindow)
    : QMainWindow(mainWindow, Qt::Window), ui(std::make_unique<Ui::frmBase>()), m_inputs(inputs),
      m_files(files), m_mainWindow(mainWindow)
{
    initCataloguePictures();
    ui->setupUi(this);
    QFont bold = ui->lblInfo->font();
    bold.setBold(true);
    bold.setPixelSize(13); // 9.75 points at 96 dpi
    ui->lblInfo->setFont(bold);
    ui->lblInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->lblCompteur->setFont(bold);
    QPalette onBar = ui->lblInfo->palette();
    onBar.setColor(QPalette::WindowText, Qt::white);
    ui->lblInfo->setPalette(onBar);

    m_paintDue = new QTimer(this);
    m_paintDue->setSingleShot(true);
    connect(m_paintDue, &QTimer::timeout, this, [this] {
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
    m_sincePaint.start();
    m_gridPaintDue = new QTimer(this);
    m_gridPaintDue->setInterval(GridFrameMs);
    connect(m_gridPaintDue, &QTimer::timeout, this, [this] { ui->DataGrid1->setUpdatesEnabled(true); });

    setUpGrid();
    setUpHoverHelp();
    connectCommands();

    // Load: the stored widths (the defaults when Trakola.opt is missing or short), no batch running,
    // the counter (which sets the buttons).
    setUserColumnWidths(OptionsFile::readWidths(m_inputs.optionsFile));
    m_exitAjout = false;
    showCount();
    m_currentRow->showCurrentRow();
}

frmBase::~frmBase() = default;

RecordSet &frmBase::records() const
{
    return m_inputs.data.rsListeMP3();
}

void frmBase::setUpGrid()
{
    QTableView *grid = ui->DataGrid1;
    m_model = new RecordSetModel(&records(), this);
    grid->setModel(m_model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers); // rows change in the row editor
    grid->setWordWrap(false);
    // Cells are drawn without the optional typographic shaping of Latin text (kerning, ligatures),
    // about half the cost of drawing a cell; scripts that need shaping still get it.
    QFont cells = grid->font();
    cells.setStyleStrategy(QFont::PreferNoShaping);
    grid->setFont(cells);
    grid->setCornerButtonEnabled(false);
    grid->setItemDelegate(new GridCellPainter(grid));
    // One height for every row: the view never measures rows, so 100,000 rows scroll at once.
    // The headers keep one size too: they are never measured again as rows are added.
    grid->setHorizontalHeader(new SteadyHeader(Qt::Horizontal, grid));
    auto *rows = new SteadyHeader(Qt::Vertical, grid);
    grid->setVerticalHeader(rows);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(grid->fontMetrics().height() + 4);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setMinimumWidth(18);
    grid->setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, grid));
    // A click in the margin makes that row current, as a click on one of its cells does (the view
    // selects the row of a pressed section; the record set follows through the current row).
    rows->setSectionsClickable(true);
    rows->setHighlightSections(false);
    grid->horizontalHeader()->setSectionsClickable(false);
    grid->horizontalHeader()->setHighlightSections(false);
    for (int column = 0; column < CatalogueFields::Count; ++column) {
        const int twips = column == CatalogueFields::Compteur ? CompteurWidth
                          : column == CatalogueFields::Annee  ? AnneeWidth
                                                              : OtherWidth;
        grid->setColumnWidth(column, pixels(twips));
    }
    grid->setColumnHidden(CatalogueFields::Frames, true);
    grid->setColumnHidden(CatalogueFields::Taux, true);

    m_rowRemoval = new GridRowRemoval(grid, this);
    // The grid's current row is the record set's, both ways.
    m_currentRow =
        new GridCurrentRow(grid, m_model, {[this] { return m_adding; }, [this] { return m_deleting; }}, this);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid() || !ui->btnModif->isEnabled())
            return;
        // The row is chosen when the editor opens: during an add, once the add has returned.
        const int row = index.row();
        const auto edit = [this, row] {
            if (row >= m_model->rowCount())
                return;
            m_model->setCurrentRow(row);
            showEditor();
        };
        if (!runsLater(edit))
            edit();
    });
}

void frmBase::setUserColumnWidths(const std::array<double, 17> &twips)
{
    for (int i = 0; i < ColumnTable::Count; ++i)
        ui->DataGrid1->setColumnWidth(ColumnTable::columns[size_t(i)].field, pixels(twips[size_t(i)]));
}

void frmBase::openColumnDialog()
{
    frmColonnes dialog(records(), m_inputs.optionsFile, m_inputs.closeAssistant, this);
    connect(&dialog, &frmColonnes::widthsApplied, this, &frmBase::setUserColumnWidths);
    dialog.exec();
}

void frmBase::setUpHoverHelp()
{
    auto *hover = new HoverHelp(this, ui->lblInfo, this);
    hover->setText(ui->btnAjoutTout,
                   QStringLiteral("Ajoute le résultat de la recherche à la base de données"));
    hover->setText(
        ui->btnModif,
        QStringLiteral("Modifie les champs de la ligne sélectionnée (ou double-cliquez sur une ligne)"));
    hover->setText(ui->btnSuppr,
                   QStringLiteral("Efface la ligne sélectionnée (sélection par la flèche noire à gauche)"));
    hover->setText(ui->btnRecherche, QStringLiteral("Lance le moteur de recherche de la base de données"));
    hover->setText(ui->btnImprim, QStringLiteral("Affiche les options d'impression et l'aperçu"));
    hover->setText(ui->btnFermer, QStringLiteral("Ferme la base de données (enregistrement automatique)"));
    for (QWidget *w : {static_cast<QWidget *>(this), ui->centralwidget, static_cast<QWidget *>(ui->Frame1),
                       static_cast<QWidget *>(ui->DataGrid1)})
        hover->setText(w, DefaultHover);
}

void frmBase::connectCommands()
{
    connect(ui->btnAjoutTout, &QAbstractButton::clicked, this, &frmBase::addAll);
    connect(ui->btnModif, &QAbstractButton::clicked, this, &frmBase::openEditor);
    connect(ui->btnSuppr, &QAbstractButton::clicked, this, &frmBase::deleteRow);
    connect(ui->btnFermer, &QAbstractButton::clicked, this, &frmBase::closeOrStop);
    connect(ui->mnuFermer, &QAction::triggered, this, &frmBase::closeOrStop);
    connect(ui->mnuSuppTout, &QAction::triggered, this, &frmBase::deleteAll);
    connect(ui->btnRecherche, &QAbstractButton::clicked, this, &frmBase::openSearchEngine);
    connect(ui->mnuRecherche, &QAction::triggered, this, &frmBase::openSearchEngine);
    connect(ui->btnImprim, &QAbstractButton::clicked, this, &frmBase::openColumnDialog);
    connect(ui->mnuLargCol, &QAction::triggered, this, &frmBase::openColumnDialog);
    connect(ui->mnuExporter, &QAction::triggered, this, [this] {
        // The export reads every row; it waits for the batch's end.
        if (runsLater([this] { ui->mnuExporter->trigger(); }))
            return;
        frmExporter window(records(), m_inputs.data.connectionString(), this);
        window.exec();
    });

    const std::pair<QAction *, CatalogueFields::Position> sorts[] = {
        {ui->mnuTrieTitre, CatalogueFields::Titre},
        {ui->mnuTrieArtiste, CatalogueFields::Artiste},
        {ui->mnuTrieAlbum, CatalogueFields::Album},
        {ui->mnuTrieAnnee, CatalogueFields::Annee},
        {ui->mnuTrieGenre, CatalogueFields::Genre},
        {ui->mnuTrieCommentaire, CatalogueFields::Commentaire},
        {ui->mnuTrieNomFichier, CatalogueFields::Nom_Fichier},
        {ui->mnuTriArchive, CatalogueFields::Nom_Archive},
        {ui->mnuTrieTaille, CatalogueFields::Taille},
        {ui->mnuTrieDuree, CatalogueFields::Duree},
        {ui->mnuTrieType, CatalogueFields::Type},
        {ui->mnuTrieDebit, CatalogueFields::Debit},
        {ui->mnuTrieMode, CatalogueFields::Mode},
        {ui->mnuTrieCrc, CatalogueFields::CRC},
        {ui->mnuTrieCopyright, CatalogueFields::Copyright},
        {ui->mnuTrieOriginal, CatalogueFields::Original},
        {ui->mnuTrieEmphasis, CatalogueFields::Emphasis},
    };
    for (const auto &[action, field] : sorts) {
        const QString name = CatalogueFields::name(field);
        connect(action, &QAction::triggered, this, [this, name] { sortBy(name); });
    }
}

void frmBase::setCounterText(const QString &text)
{
    ui->lblCompteur->setText(text);
    if (const auto enabled = rowCommandsEnabled(m_exitAjout, records().RecordCount())) {
        for (QToolButton *b : {ui->btnModif, ui->btnSuppr, ui->btnRecherche, ui->btnImprim})
            b->setEnabled(*enabled);
    }
    emit counterTextChanged(text);
}

void frmBase::showCount()
{
    setCounterText(counterText(records().RecordCount()));
}

void frmBase::setAddCommandsEnabled(bool enabled)
{
    for (QToolButton *b : {ui->btnAjoutTout, ui->btnModif, ui->btnSuppr, ui->btnRecherche, ui->btnImprim})
        b->setEnabled(enabled);
    // "Supprimer tout" would delete under the running add; it waits for its end.
    ui->mnuSuppTout->setEnabled(enabled);
    ui->mnuExporter->setEnabled(enabled); // the spreadsheet export walks the rows the add appends to
}

void frmBase::reportStoreError(const QString &error)
{
    if (!error.isEmpty())
        Messages::show(this, error, Messages::Icon::Critical);
}

// ---------------------------------------------------------------------------------------------
// Adding the search result

void frmBase::addAll()
{
    if (runsLater([this] { addAll(); }))
        return;
    if (m_files.fileCount() == 0) {
        Messages::show(this,
                       QStringLiteral("Aucun fichier à ajouter, fermez la base de donnée\r\n"
                                      "puis cliquez sur [Rechercher] pour ajouter des MP3"),
                       Messages::Icon::Critical, Messages::Buttons::Ok,
                       QStringLiteral("Trakola - Erreur sur l'ajout"));
        return;
    }
    AddOptions &options = m_inputs.addOptions;
    {
        frmNomArchive dialog(options, this);
        dialog.exec();
    }
    if (options.AjoutAnnule) {
        options.AjoutAnnule = false;
        return;
    }

    AddLoop loop(m_files, records(), options);
    if (m_files.fileCount() == 1) {
        loop.addSingle();
        showCount();
        reportStoreError(loop.storeError());
        return;
    }

    m_adding = true;
    m_exitAjout = true;
    ui->btnFermer->setText(QStringLiteral("Arrêter"));
    setAddCommandsEnabled(false);
    AddLoop::Hooks hooks;
    hooks.yield = [] { QCoreApplication::processEvents(); };
    hooks.keepGoing = [this] { return m_exitAjout; };
    hooks.progress = [this](int taken, int total) {
        setCounterText(progressText(taken, total));
        ui->ProgressBar1->setRange(0, total - 1);
        ui->ProgressBar1->setValue(taken);
    };
    m_gridPaintDue->start();
    m_addLoop = &loop;
    m_model->holdAppendedRows(true);
    const AddLoop::End end = loop.run(hooks);
    m_addLoop = nullptr;
    m_adding = false;
    m_model->holdAppendedRows(false);
    m_currentRow->showCurrentRow(); // the grid takes the last row added now, if it has not yet
    m_gridPaintDue->stop();
    ui->DataGrid1->setUpdatesEnabled(true);
    if (ui->DataGrid1->currentIndex().isValid())
        ui->DataGrid1->scrollTo(ui->DataGrid1->currentIndex());
    if (end == AddLoop::End::Done) {
        endBatch();
        if (m_inputs.setAssistantStep)
            m_inputs.setAssistantStep(4);
    } else if (end == AddLoop::End::Refused && m_exitAjout) {
        endBatch(); // ended at the first store the file refused; the message follows
    } else {
        ui->mnuSuppTout->setEnabled(true);
        showCount(); // the row stored after the stop is counted too
    }
    reportStoreError(loop.storeError());
    if (m_closeWhenIdle) {
        m_keptCommands.clear(); // the window goes: what was clicked meanwhile goes with it
        close();
    } else {
        runKeptCommands();
    }
}

// The window back from a batch: progress 0, no batch, the commands enabled, "Fermer", the count.
void frmBase::endBatch()
{
    ui->ProgressBar1->setValue(0);
    m_exitAjout = false;
    setAddCommandsEnabled(true);
    ui->btnFermer->setText(QStringLiteral("Fermer"));
    showCount();
}

void frmBase::closeOrStop()
{
    if (m_exitAjout) {
        endBatch();
        ui->mnuSuppTout->setEnabled(!m_adding); // the loop gives it back when it sees the stop
        return;
    }
    close();
}

// ---------------------------------------------------------------------------------------------
// Row editor, deletions, sort

void frmBase::openEditor()
{
    // On the current row, which during an add may be the row the add is filling.
    if (runsLater([this] { openEditor(); }))
        return;
    showEditor();
}

void frmBase::showEditor()
{
    frmModif editor(records(), this);
    editor.exec();
}

void frmBase::openEditorOnRecord(qint64 compteur)
{
    // A running add may have begun the next file's row since the search located the record (the
    // new row is then current): that row is stored and the record located again, so the editor
    // shows the record the search found, and no other.
    RecordSet &rs = records();
    if (compteur == 0 || rs.currentRow() < 0 || rs.compteurAt(rs.currentRow()) != compteur) {
        rs.MoveFirst();
        rs.findCompteur(compteur);
    }
    showEditor();
}

void frmBase::openSearchEngine()
{
    // Allowed during an add: the engine reads the rows, and its "Modifier" opens the editor on the
    // record it found (openEditorOnRecord), never on the row the add is filling.
    frmMotRech engine(records(), m_inputs.data.connectionString(), m_inputs.optionsFile, this);
    // The editor opens once the search window has closed.
    connect(&engine, &frmMotRech::rowEditorRequested, this, &frmBase::openEditorOnRecord,
            Qt::QueuedConnection);
    engine.exec();
}

void frmBase::deleteRow()
{
    if (runsLater([this] { deleteRow(); }))
        return;
    if (Messages::show(
            this,
            QStringLiteral("Cette opération ne pourra pas être annulée\r\nConfirmez vous l'effacement ?"),
            Messages::Icon::None, Messages::Buttons::YesNo,
            QStringLiteral("Effacement d'une ligne")) != Messages::Answer::Yes)
        return;
    QString error;
    if (records().currentRow() >= 0) {
        m_rowRemoval->run([this, &error] {
            if (!records().Delete())
                error = records().lastError();
            if (!records().Update() && error.isEmpty())
                error = records().lastError();
        });
    }
    showCount();
    reportStoreError(error);
}

void frmBase::deleteAll()
{
    if (runsLater([this] { deleteAll(); }))
        return;
    if (Messages::show(this,
                       QStringLiteral("Toutes les informations seront perdu et\r\n"
                                      "cette opération ne pourra pas être annulée\r\n"
                                      "Confirmez vous l'effacement ?"),
                       Messages::Icon::None, Messages::Buttons::YesNo,
                       QStringLiteral("Effacement de la liste")) != Messages::Answer::Yes)
        return;
    m_deleting = true;
    ui->Frame1->setEnabled(false);
    ui->mnuSuppTout->setEnabled(false);
    DeleteAllLoop loop(records());
    ui->ProgressBar1->setRange(0, loop.total());
    DeleteAllLoop::Hooks hooks;
    hooks.yield = [] { QCoreApplication::processEvents(); };
    hooks.progress = [this](int taken, int countBefore) {
        ui->ProgressBar1->setValue(taken);
        setCounterText(counterText(countBefore));
    };
    m_gridPaintDue->start();
    loop.run(hooks);
    m_gridPaintDue->stop();
    ui->DataGrid1->setUpdatesEnabled(true);
    showCount();
    ui->ProgressBar1->setValue(0);
    ui->Frame1->setEnabled(true);
    ui->mnuSuppTout->setEnabled(true);
    m_deleting = false;
    reportStoreError(loop.error());
    if (m_closeWhenIdle) {
        m_keptCommands.clear(); // the window goes: what was clicked meanwhile goes with it
        close();
    } else {
        runKeptCommands();
    }
}

bool frmBase::runsLater(std::function<void()> command)
{
    if (!m_adding && !m_deleting)
        return false;
    m_keptCommands.push_back(std::move(command));
    return true;
}

void frmBase::runKeptCommands()
{
    // Each from the event loop, in turn: one that starts a loop of its own keeps the next ones
    // again until it has returned.
    std::vector<std::function<void()>> commands;
    commands.swap(m_keptCommands);
    for (std::function<void()> &command : commands)
        QTimer::singleShot(0, this, std::move(command));
}

void frmBase::sortBy(const QString &fieldName)
{
    records().Sort(fieldName);
}

// ---------------------------------------------------------------------------------------------
// Window events

void frmBase::closeEvent(QCloseEvent *event)
{
    // A running add is stopped first (every row taken stays) and a running deletion ends first;
    // the window closes when the loop has ended.
    if (m_adding || m_deleting) {
        m_closeWhenIdle = true;
        if (m_exitAjout)
            closeOrStop();
        event->ignore();
        return;
    }
    // The main window shows again before this one goes, so the program never lacks a window.
    if (m_mainWindow)
        m_mainWindow->show();
    event->accept();
}

bool frmBase::event(QEvent *event)
{
    // While a batch is added or every row deleted the texts change for every row, but the window
    // is painted at most once per screen frame: a paint asked for sooner waits for the frame's end.
    if (event->type() == QEvent::UpdateRequest) {
        const qint64 since = m_sincePaint.elapsed();
        if ((m_adding || m_deleting) && since < FrameMs) {
            if (!m_paintDue->isActive())
                m_paintDue->start(int(FrameMs - since));
            return true;
        }
        m_paintDue->stop();
        m_sincePaint.restart();
        // Every row the counter and the grid are about to show is in the file first, so that the
        // end of the process (kill -9, a crash) loses none of them: one commit per painted frame
        // at most, not one per row.
        if (m_addLoop)
            m_addLoop->makeTakenRowsDurable();
        m_model->announceHeldRows(); // the grid shows the rows added so far,
        m_currentRow->showDueRow();  // and the row the add filled last
        const bool handled = QMainWindow::event(event);
        // The grid, whose rows change with every file or group, is painted four times a second.
        if (m_adding || m_deleting)
            ui->DataGrid1->setUpdatesEnabled(false);
        return handled;
    }
    return QMainWindow::event(event);
}

void frmBase::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Restored from maximised: the window comes back centred on its screen, once the window
    // system has given it its normal size again.
    if (event->type() == QEvent::WindowStateChange) {
        const auto before = static_cast<QWindowStateChangeEvent *>(event)->oldState();
        if ((before & Qt::WindowMaximized) &&
            !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
            QTimer::singleShot(0, this, &frmBase::centreOnScreen);
    }
}

void frmBase::centreOnScreen()
{
    const QScreen *s = screen();
    if (!s || windowState() != Qt::WindowNoState)
        return;
    const QRect available = s->availableGeometry();
    const QMargins frame(geometry().left() - frameGeometry().left(), geometry().top() - frameGeometry().top(),
                         frameGeometry().right() - geometry().right(),
                         frameGeometry().bottom() - geometry().bottom());
    QSize inner = size();
    // A size the window system lost, or one larger than the screen, gives way to the design size.
    if (inner.isEmpty() || inner.width() + frame.left() + frame.right() > available.width() ||
        inner.height() + frame.top() + frame.bottom() > available.height())
        inner = DesignSize;
    const QSize outer = inner.grownBy(frame);
    const QPoint topLeft = available.topLeft() + QPoint((available.width() - outer.width()) / 2,
                                                        (available.height() - outer.height()) / 2);
    setGeometry(QRect(topLeft + QPoint(frame.left(), frame.top()), inner));
}

void frmBase::keyPressEvent(QKeyEvent *event)
{
    // Escape is "Fermer" (the cancel button): it does nothing while the button is disabled.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (ui->btnFermer->isEnabled())
            ui->btnFermer->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frmBase::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layOut();
}

void frmBase::layOut()
{
    if (isMinimized())
        return;
    const QSize outer = frameGeometry().size() * TwipsPerPixel;
    const Layout l = layoutFor(outer);
    // Only a window the user sizes snaps back (a maximised one has the screen's size, a hidden one
    // is sized again when it shows).
    const bool userSized = isVisible() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    if (l.outer != outer && userSized) {
        // Below the smallest size: back to it (the next resize event places the controls).
        const QSize missing = l.outer - outer;
        resize(size() + QSize(int(std::ceil(missing.width() / TwipsPerPixel)),
                              int(std::ceil(missing.height() / TwipsPerPixel))));
        return;
    }
    ui->Frame1->setGeometry(pixels(l.frame1));
    ui->Frame2->setGeometry(pixels(l.frame2));
    ui->DataGrid1->setGeometry(pixels(l.grid));
    ui->imgBarre->setGeometry(pixels(l.barre));
    QRect bar = ui->ProgressBar1->geometry();
    bar.moveLeft(pixels(l.progressLeft));
    ui->ProgressBar1->setGeometry(bar);
}
