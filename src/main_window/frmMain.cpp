#include "frmMain.h"
#include "PngPictures.h"
#include "ui_frmMain.h"

#include "AppContext.h"
#include "AttributeRule.h"
#include "CurrentFileDisplay.h"
#include "Desktop.h"
#include "DigitsValidator.h"
#include "DuplicateSearch.h"
#include "EventLoopYield.h"
#include "FileListAdapter.h"
#include "FileListWalk.h"
#include "Genres.h"
#include "HoverHelp.h"
#include "ListCommands.h"
#include "ListTotals.h"
#include "Messages.h"
#include "PanelTexts.h"
#include "Player.h"
#include "ReadingChoice.h"
#include "RecentFolders.h"
#include "SavedList.h"
#include "SearchResultLists.h"
#include "SidePanels.h"
#include "TagEditing.h"
#include "clsMP3.h"
#include "frmAbout.h"
#include "frmAttrib.h"
#include "frmBase.h"
#include "frmChemin.h"
#include "frmLecteur.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

#include <memory>

namespace
{
const QString DefaultHover =
    QStringLiteral("Trakola - Pointer sur une commande pour obtenir une description");
const QString IdleFolderCaption = QStringLiteral("Liste des dossiers");
const QString IdleFileCaption = QStringLiteral("Liste des fichiers");

// What the catalogue window uses of the context.
frmBase::Inputs catalogueWindowInputs(AppContext &context)
{
    return {context.dataE1(), context.addOptions(), context.programFile(QStringLiteral("Trakola.opt")),
            [&context](int step) { context.setAssistantStep(step); },
            [&context] { context.closeAssistant(); }};
}

// Texts of menu items show "&" literally (a folder name may hold one).
QString menuText(const QString &text)
{
    QString t = text;
    return t.replace(QLatin1Char('&'), QLatin1String("&&"));
}
} // namespace

frmMain::frmMain(AppContext &context, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_context(context), ui(std::make_unique<Ui::frmMain>()), m_lists(new SearchResultLists(this))
{
    ui->setupUi(this);
    ui->List1->setModel(m_lists->folderList());
    ui->File1->setModel(m_lists->fileList());
    m_display = new CurrentFileDisplay(ui.get(), this, m_context.programFile(ReadingChoice::FileName));
    m_files = std::make_unique<FileListAdapter>(*m_lists, *ui->File1->selectionModel(), *m_display);
    connect(m_display, &CurrentFileDisplay::currentEntryShown, this, &frmMain::currentEntryShown);
    setUpLook();

    m_panels = new SidePanels({{ui->Bouton_Menu_Info, ui->Bouton_Menu_Detail, ui->Bouton_Menu_Attributs},
                               {ui->PicMenuInfo, ui->Pic_Menu_Detail, ui->Pic_Menu_Att},
                               {ui->Fond_Info2, ui->Fond_Detail2, ui->Fond_Attributs2}},
                              this);
    setUpHoverHelp();
    connectCommands();

    // Start-up, in order; each step stands alone.
    // The catalogue file: only its place is set here, the catalogue opens it when first needed.
    m_catalogueFile = m_context.programFile(QStringLiteral("Trakola.mdb"));
    m_context.dataE1().setConnectionString(m_catalogueFile);
    // The genre list, with "Other" selected.
    loadGenres();
    // The recent folders into the "Fichier" menu.
    m_context.recentFolders().load();
    refreshRecentMenu(true);
    // The reading the user chose last time.
    m_display->loadReadingChoice();
}

frmMain::~frmMain() = default;

void frmMain::setUpLook()
{
    // Fixed size: the client area holds the controls at their design places (9885 x 7455 twips
    // under the menu bar); no maximise button (window flags above).
    ui->centralwidget->setFixedSize(ui->centralwidget->minimumSize());
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The pictures of the menu column, the panels and the buttons (PNG rendered at build time).
    const QString pictures = QStringLiteral(":/main_window/");
    const std::pair<QLabel *, const char *> labels[] = {
        {ui->Img_Fond_Menu, "fond_menu"},
        {ui->PicMenuInfo, "entete_ferme"},
        {ui->Bouton_Menu_Info, "entete_ouvert"},
        {ui->Fond_Info, "fond_panneau"},
        {ui->Pic_Menu_Detail, "entete_ferme"},
        {ui->Bouton_Menu_Detail, "entete_ouvert"},
        {ui->Fond_Detail, "fond_panneau"},
        {ui->Pic_Menu_Att, "entete_ferme"},
        {ui->Bouton_Menu_Attributs, "entete_ouvert"},
        {ui->Fond_Attributs, "fond_panneau"},
    };
    for (const auto &[label, name] : labels)
        label->setPixmap(PngPictures::pixmap(pictures + QLatin1String(name) + QLatin1String(".png")));
    const std::pair<QToolButton *, const char *> buttons[] = {
        {ui->btnAssist, "assistant"}, {ui->btnShearch, "rechercher"}, {ui->btnSaveAs, "enregistrer"},
        {ui->btnLecture, "lecture"},  {ui->btnEfface, "effacer"},     {ui->btnBase, "base"},
        {ui->btnQuitter, "quitter"},
    };
    for (const auto &[button, name] : buttons)
        button->setIcon(PngPictures::icon(pictures + QLatin1String(name) + QLatin1String(".png")));

    // Panel headers: the caption is part of the picture, clicks go to the picture.
    QFont headerFont = font();
    headerFont.setBold(true);
    headerFont.setPixelSize(13); // 9.75 points at 96 dpi
    for (QLabel *caption : {ui->lblBouton_Menu_Info, ui->lblPicMenuInfo, ui->lblBouton_Menu_Detail,
                            ui->lblPic_Menu_Detail, ui->lblBouton_Menu_Attributs, ui->lblPic_Menu_Att}) {
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        caption->setFont(headerFont);
        QPalette p = caption->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        caption->setPalette(p);
    }

    // White panels (the check boxes of the attribute panel sit on its white background).
    for (QWidget *w : {static_cast<QWidget *>(ui->Fond_Info2), static_cast<QWidget *>(ui->Fond_Detail2),
                       static_cast<QWidget *>(ui->Fond_Attributs2)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, Qt::white);
        w->setPalette(p);
        w->setBackgroundRole(QPalette::Window);
        w->setAutoFillBackground(true);
    }

    // Detail panel: grey captions, bold centred MPEG line, grey rule.
    for (QLabel *caption :
         {ui->lblTaille, ui->lblDuree, ui->lblCrc, ui->lblCopyright, ui->lblOriginal, ui->lblEmphasis}) {
        QPalette p = caption->palette();
        p.setColor(QPalette::WindowText, QColor(128, 128, 128));
        caption->setPalette(p);
    }
    QFont bold = ui->lblMpg->font();
    bold.setBold(true);
    ui->lblMpg->setFont(bold);
    QPalette linePalette = ui->Line1->palette();
    linePalette.setColor(QPalette::WindowText, QColor(160, 160, 160));
    ui->Line1->setPalette(linePalette);

    // The detail display's values.
    m_display->setUpLook();

    // List1 on the button-face grey.
    QPalette listPalette = ui->List1->palette();
    listPalette.setColor(QPalette::Base, listPalette.color(QPalette::Button));
    ui->List1->setPalette(listPalette);

    // The context menu of the file list never shows in the menu bar.
    ui->mnucMenu->menuAction()->setVisible(false);
}

void frmMain::setUpHoverHelp()
{
    m_hover = new HoverHelp(ui->centralwidget, ui->lblInfo, this);
    for (QWidget *w :
         {ui->centralwidget, static_cast<QWidget *>(ui->Frame1), static_cast<QWidget *>(ui->Img_Fond_Menu)})
        m_hover->setText(w, DefaultHover);
    m_hover->setText(
        ui->btnAssist,
        QStringLiteral(
            " Assistant : Suivez les instructions pour créer une nouvelle base de données de MP3"));
    m_hover->setText(ui->btnShearch,
                     QStringLiteral("Lance une recherche dans un dossier, un disque dur, un CD..."));
    m_hover->setText(
        ui->btnSaveAs,
        QStringLiteral(
            "Enregistre la liste des fichiers en format texte (.TXT) - Uniquement les noms de fichiers"));
    m_hover->setText(
        ui->btnLecture,
        QStringLiteral(
            "Permet de lire le fichier sélectionné (ou double-cliquez sur un fichier de la liste)"));
    m_hover->setText(ui->btnEfface, QStringLiteral("Efface le ou les fichiers séléctionnés de la liste"));
    m_hover->setText(ui->btnBase, QStringLiteral("Affiche la base de données des MP3"));
    m_hover->setText(ui->btnQuitter, QStringLiteral("Quitte le programme"));
    m_hover->setText(ui->File1, QStringLiteral("Affiche la liste des MP3 trouvés après une recherche"));
    m_hover->setText(ui->List1, QStringLiteral("Affiche la liste des dossiers trouvés après une recherche"));
    m_hover->setText(ui->lblNom, QStringLiteral("Affiche le chemin complet du fichier sélectionné"));
    m_hover->setText(ui->Fond_Attributs,
                     QStringLiteral("Cocher ou décocher pour modifier les attributs du fichier sélectionné"));
    m_hover->setText(ui->cmdAppliq, std::function<QString()>([this] {
                         return QStringLiteral("Modifie ou crée des infos sur le fichier [") +
                                fileNameAt(currentIndex()) + QStringLiteral("]");
                     }));
}

void frmMain::connectCommands()
{
    // The file list: a click (or any change of the current entry, from the keyboard or from code)
    // shows the current entry.
    connect(ui->File1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (m_pressing)
            m_shownByPress = true;
        showCurrentEntry();
    });
    connect(ui->File1, &QAbstractItemView::pressed, this, [this] {
        // A click on the entry that is already current shows it again.
        const bool shown = m_shownByPress;
        m_pressing = false;
        m_shownByPress = false;
        if (!shown)
            showCurrentEntry();
    });
    ui->File1->viewport()->installEventFilter(this);
    connect(ui->File1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (fileCount() > 0)
            ui->mnucMenu->popup(ui->File1->viewport()->mapToGlobal(pos));
    });

    // Attribute boxes: only a user click writes (done by the attribute editing, through this signal).
    for (QCheckBox *box : {ui->chckReadonly, ui->chckHide, ui->chckArch})
        connect(box, &QCheckBox::clicked, this, &frmMain::attributeBoxClicked);

    // The tag editor: the user puts only digits into the year box, at most 4; "Mettre à jour"
    // writes the tag.
    DigitsValidator::install(ui->txtAnnee, 4);
    connect(ui->cmdAppliq, &QAbstractButton::clicked, this, &frmMain::updateTag);
    connect(this, &frmMain::attributeBoxClicked, this, &frmMain::chckset);

    // Windows.
    connect(ui->mnuTouteListe, &QAction::triggered, this, &frmMain::showWholeListAttributes);
    connect(ui->btnShearch, &QAbstractButton::clicked, this, &frmMain::openSearch);
    connect(ui->mnucherchmp3, &QAction::triggered, this, &frmMain::openSearch);
    connect(ui->btnAssist, &QAbstractButton::clicked, this, &frmMain::showAssistant);
    connect(ui->mnuAssist, &QAction::triggered, this, &frmMain::showAssistant);
    connect(ui->mnuabout, &QAction::triggered, this, &frmMain::showAbout);
    connect(ui->btnBase, &QAbstractButton::clicked, this, &frmMain::openCatalogue);

    // List commands.
    connect(ui->btnEfface, &QAbstractButton::clicked, this, &frmMain::removeSelectedEntries);
    connect(ui->mnuEfface, &QAction::triggered, this, &frmMain::removeSelectedEntries);
    connect(ui->mnucEffacer, &QAction::triggered, this, &frmMain::removeSelectedEntries);
    connect(ui->mnuefflist, &QAction::triggered, this, &frmMain::clearLists);
    connect(ui->mnuSupprFich, &QAction::triggered, this, &frmMain::deleteCurrentFile);
    connect(ui->mnucSupprFich, &QAction::triggered, this, &frmMain::deleteCurrentFile);
    connect(ui->mnuAtteindre, &QAction::triggered, this, &frmMain::openCurrentFolder);
    connect(ui->btnSaveAs, &QAbstractButton::clicked, this, &frmMain::saveList);
    connect(ui->mnusavelist, &QAction::triggered, this, &frmMain::saveList);
    connect(ui->mnuCalTaille, &QAction::triggered, this, &frmMain::showTotals);
    connect(ui->mnucDoubles, &QAction::triggered, this, &frmMain::findDuplicates);
    connect(ui->mnuLectureComplete, &QAction::toggled, this, &frmMain::setCompleteReading);
    connect(ui->btnLecture, &QAbstractButton::clicked, this, &frmMain::playCurrent);
    connect(ui->mnucLire, &QAction::triggered, this, &frmMain::playCurrent);
    connect(ui->File1, &QAbstractItemView::doubleClicked, this, &frmMain::playCurrent);

    // Recent folders.
    QAction *recent[] = {ui->mnuRecent1, ui->mnuRecent2, ui->mnuRecent3, ui->mnuRecent4, ui->mnuRecent5};
    for (int k = 0; k < RecentFolders::Count; ++k)
        connect(recent[k], &QAction::triggered, this, [this, k] { searchRecent(k); });
    connect(ui->mnuEffaceRecents, &QAction::triggered, this, &frmMain::clearRecentFolders);

    // End of the program.
    connect(ui->btnQuitter, &QAbstractButton::clicked, this, &frmMain::quitProgram);
    connect(ui->mnuexit, &QAction::triggered, this, &frmMain::quitProgram);
}

void frmMain::loadGenres()
{
    m_matrix = Genres::names();
    QSignalBlocker block(ui->genre);
    ui->genre->clear();
    ui->genre->addItems(m_matrix);
    ui->genre->setCurrentIndex(Genres::Other);
}

void frmMain::refreshRecentMenu(bool hideEmpty)
{
    QAction *items[] = {ui->mnuRecent1, ui->mnuRecent2, ui->mnuRecent3, ui->mnuRecent4, ui->mnuRecent5};
    const auto &entries = m_context.recentFolders().entries();
    for (int k = 0; k < RecentFolders::Count; ++k) {
        const QString &path = entries[k].path;
        items[k]->setText(menuText(path));
        if (!path.isEmpty())
            items[k]->setVisible(true);
        else if (hideEmpty)
            items[k]->setVisible(false);
    }
    if (!entries[0].path.isEmpty())
        ui->mnuEffaceRecents->setVisible(true);
    else if (hideEmpty)
        ui->mnuEffaceRecents->setVisible(false);
}

// ---------------------------------------------------------------------------------------------
// The lists

void frmMain::clearResults()
{
    m_lists->clearResults();
    setCurrentPath(QString());
}

void frmMain::addFolder(const QString &path)
{
    m_lists->addFolder(path);
}

int frmMain::folderCount() const
{
    return m_lists->folderCount();
}

QString frmMain::folderAt(int index) const
{
    return m_lists->folderAt(index);
}

void frmMain::addFiles(const QStringList &names, const QString &folderWithSlash)
{
    m_lists->addFiles(names, folderWithSlash);
}

int frmMain::fileCount() const
{
    return m_lists->fileCount();
}

void frmMain::setFolderCaption(const QString &caption)
{
    ui->Compteur->setTitle(caption);
}

void frmMain::setFileCaption(const QString &caption)
{
    ui->Compteur2->setTitle(caption);
}

QString frmMain::fileNameAt(int index) const
{
    return m_files->fileNameAt(index);
}

QString frmMain::folderOfFile(int index) const
{
    return m_files->folderOfFile(index);
}

QString frmMain::fullPathAt(int index) const
{
    return m_files->fullPathAt(index);
}

int frmMain::currentIndex() const
{
    return m_files->currentIndex();
}

QList<int> frmMain::selectedIndexes() const
{
    return m_files->selectedIndexes();
}

void frmMain::removeFileAt(int index)
{
    m_files->removeFileAt(index);
}

void frmMain::selectFile(int index)
{
    m_files->selectFile(index);
}

QString frmMain::currentPath() const
{
    return m_display->currentPath();
}

PanelTexts frmMain::currentPanelTexts() const
{
    return m_display->currentPanelTexts();
}

void frmMain::beginQuietWalk()
{
    m_files->beginQuietWalk();
}

void frmMain::endQuietWalk()
{
    m_files->endQuietWalk();
}

// ---------------------------------------------------------------------------------------------
// Detail display

void frmMain::showCurrentEntry()
{
    m_files->showCurrentEntry();
}

void frmMain::setCurrentPath(const QString &path)
{
    m_display->setCurrentPath(path);
}

void frmMain::chckget(const QString &fichier)
{
    m_display->chckget(fichier);
}

bool frmMain::completeReading() const
{
    return m_display->completeReading();
}

void frmMain::setCompleteReading(bool complete)
{
    // The shown entry is shown again in the new reading.
    if (!m_display->setCompleteReading(complete))
        return;
    if (!currentPath().isEmpty() && !m_listCommandRunning)
        showCurrentEntry();
}

QString frmMain::SecondeEnHeure(qint64 seconds)
{
    return ::SecondeEnHeure(seconds);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A press on the file list: the view then may change the current entry (shown through
    // currentChanged) and reports the press (shown there only if not shown yet).
    if (watched == ui->File1->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_pressing = true;
        m_shownByPress = false;
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Commands

bool frmMain::isSearching() const
{
    return m_runningSearch && m_runningSearch->bBoucle();
}

bool frmMain::runsLater(std::function<void()> command)
{
    if (!isSearching())
        return false;
    m_keptCommands.push_back(std::move(command));
    return true;
}

void frmMain::runKeptCommands()
{
    std::vector<std::function<void()>> commands;
    commands.swap(m_keptCommands);
    for (std::function<void()> &command : commands)
        QTimer::singleShot(0, this, std::move(command));
}

frmChemin *frmMain::newSearchWindow()
{
    auto *w = new frmChemin(*this, m_context.recentFolders(), this);
    connect(w, &frmChemin::searchStarting, this, [this, w] {
        // A search from a recent folder still running in the background gives way to the new one.
        if (m_runningSearch && m_runningSearch != w)
            m_runningSearch->abandonSearch();
        m_runningSearch = w;
    });
    connect(w, &frmChemin::searchFinished, this, [this] { setAssistantStep(2); });
    connect(w, &frmChemin::searchCancelled, this, [this] { setAssistantStep(1); });
    connect(w, &frmChemin::searchEnded, this, &frmMain::runKeptCommands);
    connect(w, &frmChemin::recentFoldersChanged, this, [this] { refreshRecentMenu(false); });
    return w;
}

void frmMain::openSearch()
{
    const std::unique_ptr<frmChemin> w(newSearchWindow());
    w->exec();
}

void frmMain::searchRecent(int k)
{
    const RecentEntry entry = m_context.recentFolders().entries()[k];
    newSearchWindow()->startDeferred(entry.path, entry.flag == 1);
}

void frmMain::searchAndSelect(const QString &folder, const QStringList &files)
{
    frmChemin *search = newSearchWindow();
    if (!files.isEmpty())
        connect(search, &frmChemin::searchFinished, this, [this, files] { selectFiles(files); });
    search->startDeferred(folder, true);
}

void frmMain::selectFiles(const QStringList &paths)
{
    const int current = m_files->selectPaths(paths);
    if (current < 0)
        return;
    ui->File1->scrollTo(m_lists->fileList()->index(current));
}

void frmMain::clearRecentFolders()
{
    // RecPath.opt becomes an empty file (an empty recent list); the menu empties either way.
    QString error;
    const bool saved = m_context.recentFolders().clearAndSave(&error);
    refreshRecentMenu(true);
    if (!saved)
        Messages::show(this, error, Messages::Icon::Critical);
}

void frmMain::showAssistant()
{
    // Shown without blocking, then made topmost.
    m_context.showAssistant();
}

void frmMain::setAssistantStep(int step)
{
    // Creates the assistant hidden when it does not exist; never shows it.
    m_context.setAssistantStep(step);
}

void frmMain::showAbout()
{
    frmAbout box(this, m_context.programFolder());
    box.exec();
}

void frmMain::showWholeListAttributes()
{
    if (runsLater([this] { showWholeListAttributes(); }))
        return;
    frmAttrib dialog(*m_files, this);
    dialog.exec();
}

void frmMain::chckset()
{
    AttributeRule::chckset(currentPath(), ui->chckReadonly->isChecked(), ui->chckHide->isChecked(),
                           ui->chckSys->isChecked(), ui->chckArch->isChecked());
}

void frmMain::updateTag()
{
    if (currentPath().isEmpty())
        return;
    // The current entry only, even with several entries selected; the screen keeps the typed texts.
    if (m_display->completeReading()) {
        TagEditing::updateBothTags(this, fullPathAt(currentIndex()), currentPanelTexts(),
                                   m_display->shownTexts());
        return;
    }
    TagEditing::update(this, fullPathAt(currentIndex()),
                       TagEditing::tagFromEditor({ui->txtTitre, ui->txtArtiste, ui->txtAlbum, ui->txtAnnee,
                                                  ui->txtCommentaire, ui->genre}));
}

// ---------------------------------------------------------------------------------------------
// List commands

void frmMain::removeSelectedEntries()
{
    if (runsLater([this] { removeSelectedEntries(); }))
        return;
    if (fileCount() == 0 || m_listCommandRunning)
        return;
    m_listCommandRunning = true;
    m_files->removeSelectedEntries();
    setFileCaption(ListCommands::fileCountCaption(fileCount()));
    setCurrentPath(QString());
    m_listCommandRunning = false;
}

void frmMain::clearLists()
{
    if (runsLater([this] { clearLists(); }))
        return;
    clearResults();
    setAssistantStep(1);
    setFolderCaption(IdleFolderCaption);
    setFileCaption(IdleFileCaption);
}

void frmMain::deleteCurrentFile()
{
    if (runsLater([this] { deleteCurrentFile(); }))
        return;
    const QString path = currentPath();
    if (path.isEmpty() || m_listCommandRunning)
        return;
    if (!ListCommands::trashWithConfirmation(this, path))
        return;
    // The entry shown in lblNom is the current one, unless the lists changed while the user answered.
    removeFileAt(m_files->indexOfPath(path));
    setCurrentPath(QString());
    setFileCaption(ListCommands::fileCountCaption(fileCount()));
}

void frmMain::openCurrentFolder()
{
    const QString folder = folderOfFile(currentIndex());
    if (!folder.isEmpty())
        Desktop::openFolder(folder);
}

void frmMain::saveList()
{
    SavedList::saveAs(this, m_lists->files(), m_catalogueFile);
}

void frmMain::showTotals()
{
    if (runsLater([this] { showTotals(); }))
        return;
    if (m_listCommandRunning)
        return;
    m_listCommandRunning = true;
    // Each entry is made current as a click makes it (the header analysis gives its duration); the
    // window repaints now and then, showing the entry current then, user input waits until the
    // message.
    ListTotals totals;
    EventLoopYield pause(15);
    FileListWalk::Hooks hooks;
    hooks.yield = [&] {
        if (!pause.due())
            return;
        m_display->showPendingEntry();
        pause.yield();
    };
    m_display->beginQuietWalk();
    FileListWalk(*m_files).run(
        [&](int) {
            totals.add(m_display->shownLength(),
                       m_display->completeReading() ? m_display->shownSeconds() : m_display->mp3().seconds());
            return true;
        },
        hooks);
    m_display->endQuietWalk();
    m_listCommandRunning = false;
    Messages::show(this, totals.message(), Messages::Icon::Information, Messages::Buttons::Ok,
                   QStringLiteral("Durée totale"));
}

void frmMain::findDuplicates()
{
    if (m_listCommandRunning || fileCount() == 0)
        return;
    m_listCommandRunning = true;
    // The walks of the list read the files themselves: the window repaints now and then, user input
    // waits until the message, as for the totals.
    EventLoopYield pause(15);
    FileListWalk::Hooks hooks;
    hooks.yield = [&] {
        if (pause.due())
            pause.yield();
    };
    const std::vector<std::vector<int>> groups = DuplicateSearch(*m_files).run(hooks);
    m_listCommandRunning = false;
    if (!groups.empty()) {
        m_files->selectGroups(groups);
        ui->File1->scrollTo(ui->File1->selectionModel()->currentIndex());
    }
    Messages::show(this, DuplicateSearch::message(groups), Messages::Icon::Information, Messages::Buttons::Ok,
                   QStringLiteral("Rechercher les doublons"));
}

Player &frmMain::player()
{
    if (!m_player) {
        m_player = new Player(*m_files, nullptr, this);
        connect(m_player, &Player::opened, this, [this] {
            if (m_lecteur)
                m_lecteur->showModal();
        });
        connect(m_player, &Player::openFailed, this, [this](const QString &path) {
            if (m_lecteur)
                m_lecteur->close();
            Messages::show(this, QStringLiteral("Impossible de lire le fichier ") + path,
                           Messages::Icon::Critical, Messages::Buttons::Ok,
                           QStringLiteral("Erreur de lecture"));
        });
    }
    return *m_player;
}

frmLecteur *frmMain::playerWindow() const
{
    return m_lecteur;
}

void frmMain::playCurrent()
{
    if (currentPath().isEmpty())
        return;
    if (!m_lecteur) {
        // Loading the window starts the player afresh.
        m_lecteur = new frmLecteur(player(), this);
        connect(m_lecteur, &frmLecteur::trayModeEntered, this, [this] {
            hide();
            m_context.closeAssistant();
        });
        connect(m_lecteur, &frmLecteur::trayModeLeft, this, &QWidget::show);
    }
    // The window shows once the file plays (Player::opened).
    player().open(currentIndex());
}

void frmMain::quitProgram()
{
    close();
}

void frmMain::openCatalogue()
{
    if (runsLater([this] { openCatalogue(); }))
        return;
    if (fileCount() > 0)
        selectFile(0);
    // The catalogue window hides this window while it is open and shows it again when it closes;
    // it reports a catalogue file it cannot use and then does not open.
    frmBase::showCatalogue(catalogueWindowInputs(m_context), *m_files, this);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // The program ends with its main window, whatever other window is loaded (hidden or not); a
    // command kept for the end of a search goes with it.
    m_keptCommands.clear();
    if (m_runningSearch)
        m_runningSearch->abandonSearch();
    m_context.closeAssistant();
    event->accept();
    QCoreApplication::quit();
}

void frmMain::keyPressEvent(QKeyEvent *event)
{
    // "Lecture" is the default button: Enter presses it when no other control takes the key.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ui->btnLecture->animateClick();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void frmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    if (QScreen *screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
