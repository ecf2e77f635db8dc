#include "frmMain.h"
#include "PngPictures.h"
#include "ui_frmMain.h"

#include "AppContext.h"
#include "DigitsValidator.h"
#include "Genres.h"
#include "HoverHelp.h"
#include "PanelTexts.h"
#include "PathCodec.h"
#include "Messages.h"
#include "RecentFolders.h"
#include "SearchResultLists.h"
#include "SidePanels.h"
#include "clsMP3.h"
#include "CompleteReading.h"
#include "ReadingChoice.h"
#include "Desktop.h"
#include "FileAttributes.h"
#include "ListCommands.h"
#include "DuplicateSearch.h"
#include "FileListWalk.h"
#include "ListTotals.h"
#include "EventLoopYield.h"
#include "Player.h"
#include "frmLecteur.h"
#include "SavedList.h"
#include "AttributeRule.h"
#include "TagEditing.h"
#include "frmAbout.h"
#include "frmAttrib.h"
#include "frmBase.h"
#include "frmChemin.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {
const QString DefaultHover = QStringLiteral("Trakola - Pointer sur une commande pour obtenir une description");
const QString IdleFolderCaption = QStringLiteral("Liste des dossiers");
const QString IdleFileCaption = QStringLiteral("Liste des fichiers");

// What the catalogue window uses of the context.
frmBase::Inputs catalogueWindowInputs(AppContext &context)
{
    return {context.dataE1(), context.addOptions(), context.programFile(QStringLiteral("Trakola.opt")),
            [&context](int step) { context.setAssistantStep(step); }, [&context] { context.closeAssistant(); }};
}

// Texts of menu items show "&" literally (a folder name may hold one).
QString menuText(const QString &text)
{
    QString t = text;
    return t.replace(QLatin1Char('&'), QLatin1String("&&"));
}
} // namespace

frmMain::frmMain(AppContext &context, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_context(context), ui(std::make_unique<Ui::frmMain>()), m_lists(new SearchResultLists(this))
{
    ui->setupUi(this);
    ui->List1->setModel(m_lists->folderList());
    ui->File1->setModel(m_lists->fileList());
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
    m_ownTitle = windowTitle();
    m_completeReading = ReadingChoice::load(m_context.programFile(ReadingChoice::FileName));
    if (m_completeReading) {
        QSignalBlocker block(ui->mnuLectureComplete);
        ui->mnuLectureComplete->setChecked(true);
        setWindowTitle(ReadingChoice::windowTitle(m_ownTitle, true));
    }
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
        {ui->PicMenuInfo, "entete_ferme"}, {ui->Bouton_Menu_Info, "entete_ouvert"}, {ui->Fond_Info, "fond_panneau"},
        {ui->Pic_Menu_Detail, "entete_ferme"}, {ui->Bouton_Menu_Detail, "entete_ouvert"},
        {ui->Fond_Detail, "fond_panneau"},
        {ui->Pic_Menu_Att, "entete_ferme"}, {ui->Bouton_Menu_Attributs, "entete_ouvert"},
        {ui->Fond_Attributs, "fond_panneau"},
    };
    for (const auto &[label, name] : labels)
        label->setPixmap(PngPictures::pixmap(pictures + QLatin1String(name) + QLatin1String(".png")));
    const std::pair<QToolButton *, const char *> buttons[] = {
        {ui->btnAssist, "assistant"}, {ui->btnShearch, "rechercher"}, {ui->btnSaveAs, "enregistrer"},
        {ui->btnLecture, "lecture"}, {ui->btnEfface, "effacer"}, {ui->btnBase, "base"}, {ui->btnQuitter, "quitter"},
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
    for (QLabel *caption : {ui->lblTaille, ui->lblDuree, ui->lblCrc, ui->lblCopyright, ui->lblOriginal,
                            ui->lblEmphasis}) {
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

    // The detail display: the values are shown as they are (a path may hold "<b>" or "&lt;"), and
    // the value labels keep their place, so a new text repaints them without asking their parent
    // for a new layout. The tag boxes skip the optional typographic shaping (kerning, ligatures) of
    // Latin text, about half the cost of putting a new text in a box; scripts that need shaping
    // still get it.
    for (QLabel *value : valueLabels()) {
        value->setTextFormat(Qt::PlainText);
        value->setFixedSize(value->size());
    }
    QFont unshaped;
    unshaped.setStyleStrategy(QFont::PreferNoShaping);
    for (QLineEdit *box : tagBoxes())
        box->setFont(unshaped);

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
    for (QWidget *w : {ui->centralwidget, static_cast<QWidget *>(ui->Frame1), static_cast<QWidget *>(ui->Img_Fond_Menu)})
        m_hover->setText(w, DefaultHover);
    m_hover->setText(ui->btnAssist, QStringLiteral(" Assistant : Suivez les instructions pour créer une nouvelle base de données de MP3"));
    m_hover->setText(ui->btnShearch, QStringLiteral("Lance une recherche dans un dossier, un disque dur, un CD..."));
    m_hover->setText(ui->btnSaveAs, QStringLiteral("Enregistre la liste des fichiers en format texte (.TXT) - Uniquement les noms de fichiers"));
    m_hover->setText(ui->btnLecture, QStringLiteral("Permet de lire le fichier sélectionné (ou double-cliquez sur un fichier de la liste)"));
    m_hover->setText(ui->btnEfface, QStringLiteral("Efface le ou les fichiers séléctionnés de la liste"));
    m_hover->setText(ui->btnBase, QStringLiteral("Affiche la base de données des MP3"));
    m_hover->setText(ui->btnQuitter, QStringLiteral("Quitte le programme"));
    m_hover->setText(ui->File1, QStringLiteral("Affiche la liste des MP3 trouvés après une recherche"));
    m_hover->setText(ui->List1, QStringLiteral("Affiche la liste des dossiers trouvés après une recherche"));
    m_hover->setText(ui->lblNom, QStringLiteral("Affiche le chemin complet du fichier sélectionné"));
    m_hover->setText(ui->Fond_Attributs, QStringLiteral("Cocher ou décocher pour modifier les attributs du fichier sélectionné"));
    m_hover->setText(ui->cmdAppliq, std::function<QString()>([this] {
        return QStringLiteral("Modifie ou crée des infos sur le fichier [") + fileNameAt(currentIndex())
            + QStringLiteral("]");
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
    return m_lists->fileNameAt(index);
}

QString frmMain::folderOfFile(int index) const
{
    return m_lists->fileFolderAt(index);
}

QString frmMain::fullPathAt(int index) const
{
    return m_lists->fullPath(index);
}

int frmMain::currentIndex() const
{
    const QModelIndex current = ui->File1->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QList<int> frmMain::selectedIndexes() const
{
    // Read from the selection's ranges: QItemSelectionModel::selectedRows() checks every row
    // against every range, minutes for 50,000 entries selected one by one.
    QList<int> rows;
    for (const QItemSelectionRange &range : ui->File1->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

void frmMain::removeFileAt(int index)
{
    m_lists->removeFileAt(index);
}

void frmMain::selectFile(int index)
{
    if (index < 0 || index >= fileCount())
        return;
    if (currentIndex() == index) {
        showCurrentEntry();
        return;
    }
    ui->File1->selectionModel()->setCurrentIndex(m_lists->fileList()->index(index),
                                                  QItemSelectionModel::ClearAndSelect);
}

QString frmMain::currentPath() const
{
    return ui->lblNom->text();
}

PanelTexts frmMain::currentPanelTexts() const
{
    PanelTexts t;
    t.tailleFichier = ui->lblTailleFichier->text();
    t.taille2 = ui->lblTaille2->text();
    t.duree2 = ui->lblDuree2->text();
    t.mpg = ui->lblMpg->text();
    t.bitFrame = ui->lblBitFrame->text();
    t.hzSon = ui->lblHzSon->text();
    t.crc2 = ui->lblCrc2->text();
    t.copyright2 = ui->lblCopyright2->text();
    t.original2 = ui->lblOriginal2->text();
    t.emphasis2 = ui->lblEmphasis2->text();
    t.titre = ui->txtTitre->text();
    t.artiste = ui->txtArtiste->text();
    t.album = ui->txtAlbum->text();
    t.annee = ui->txtAnnee->text();
    t.commentaire = ui->txtCommentaire->text();
    t.genreIndex = ui->genre->currentIndex();
    t.genreText = ui->genre->currentText();
    t.genreNum = ui->lblGenreNum->text();
    return t;
}

// ---------------------------------------------------------------------------------------------
// Detail display

QList<QLabel *> frmMain::valueLabels() const
{
    return {ui->lblNom,        ui->lblTailleFichier, ui->lblTaille2,     ui->lblDuree2,
            ui->lblMpg,        ui->lblBitFrame,      ui->lblHzSon,       ui->lblCopyright2,
            ui->lblOriginal2,  ui->lblCrc2,          ui->lblEmphasis2,   ui->lblGenreNum};
}

QList<QLineEdit *> frmMain::tagBoxes() const
{
    return {ui->txtTitre, ui->txtArtiste, ui->txtAlbum, ui->txtAnnee, ui->txtCommentaire};
}

void frmMain::showCurrentEntry()
{
    const int i = currentIndex();
    const QString path = fullPathAt(i);
    if (path.isEmpty()) {
        m_pendingEntry.reset();
        setCurrentPath(QString());
        m_shownLength = 0;
        emit currentEntryShown(-1);
        return;
    }
    PanelTexts texts = m_completeReading ? completePanelTextsFor(path, mp3(), QLocale())
                                         : panelTextsFor(path, mp3(), QLocale());
    m_shownLength = texts.fileLength;
    m_shownSeconds = texts.seconds;
    if (m_quietWalk) {
        m_pendingEntry = PendingEntry{i, path, std::move(texts)};
        return;
    }
    display(i, path, texts);
}

void frmMain::display(int index, const QString &path, const PanelTexts &texts)
{
    // A new path resets every field; the texts of this file then fill them (applyTexts writes every
    // field the reset touches, so the two happen as one).
    if (ui->lblNom->text() != path) {
        ui->lblNom->setText(path);
        ui->lblNom->setToolTip(PathCodec::displayed(path));
    }
    chckget(path);
    applyTexts(texts);
    m_shownTexts = texts;
    emit currentEntryShown(index);
}

void frmMain::beginQuietWalk()
{
    m_quietWalk = true;
    // The list scrolls to the shown entry only, not past every entry in between.
    m_quietAutoScroll = ui->File1->hasAutoScroll();
    ui->File1->setAutoScroll(false);
}

void frmMain::showPendingEntry()
{
    if (!m_pendingEntry)
        return;
    const PendingEntry entry = std::move(*m_pendingEntry);
    m_pendingEntry.reset();
    display(entry.index, entry.path, entry.texts);
    if (m_quietAutoScroll && ui->File1->isVisible())
        ui->File1->scrollTo(m_lists->fileList()->index(entry.index));
}

void frmMain::endQuietWalk()
{
    m_quietWalk = false;
    showPendingEntry();
    ui->File1->setAutoScroll(m_quietAutoScroll);
}

void frmMain::setCurrentPath(const QString &path)
{
    if (ui->lblNom->text() == path)
        return;
    ui->lblNom->setText(path);
    ui->lblNom->setToolTip(PathCodec::displayed(path));
    resetDetails();
}

void frmMain::resetDetails()
{
    applyTexts(PanelTexts());
}

void frmMain::applyTexts(const PanelTexts &t)
{
    ui->lblTailleFichier->setText(t.tailleFichier);
    ui->lblTaille2->setText(t.taille2);
    ui->lblDuree2->setText(t.duree2);
    ui->lblMpg->setText(t.mpg);
    ui->lblBitFrame->setText(t.bitFrame);
    ui->lblHzSon->setText(t.hzSon);
    ui->lblCopyright2->setText(t.copyright2);
    ui->lblOriginal2->setText(t.original2);
    ui->lblCrc2->setText(t.crc2);
    ui->lblEmphasis2->setText(t.emphasis2);
    // A text box lays its text out again on every setText: only changed texts are set.
    const std::pair<QLineEdit *, const QString *> boxes[] = {{ui->txtTitre, &t.titre},
                                                             {ui->txtArtiste, &t.artiste},
                                                             {ui->txtAlbum, &t.album},
                                                             {ui->txtAnnee, &t.annee},
                                                             {ui->txtCommentaire, &t.commentaire}};
    for (const auto &[box, text] : boxes) {
        // The complete reading shows an ID3v2 text whole, and the ID3v2 tag takes a typed text whole
        // too; without that tag, the box's limit holds for typing (the ID3v1 block's 30 characters).
        if (m_completeReading && box != ui->txtAnnee) {
            const int typed = box->property("typedLimit").isValid() ? box->property("typedLimit").toInt()
                                                                    : box->maxLength();
            box->setProperty("typedLimit", typed);
            box->setMaxLength(t.hasId3v2 ? QLineEdit().maxLength() : std::max(typed, int(text->size())));
        }
        if (box->text() != *text)
            box->setText(*text);
    }
    ui->lblGenreNum->setText(t.genreNum);
    const int genre = t.genreIndex >= 0 && t.genreIndex < ui->genre->count() ? t.genreIndex : Genres::Other;
    if (ui->genre->currentIndex() != genre)
        ui->genre->setCurrentIndex(genre);
}

void frmMain::chckget(const QString &fichier)
{
    const auto attributes = FileAttributes::read(fichier);
    if (!attributes)
        return; // unreadable: the boxes keep their state
    const int a = *attributes;
    const std::pair<QCheckBox *, int> boxes[] = {{ui->chckReadonly, FileAttributes::ReadOnly},
                                                 {ui->chckHide, FileAttributes::Hidden},
                                                 {ui->chckSys, FileAttributes::System},
                                                 {ui->chckArch, FileAttributes::Archive}};
    for (const auto &[box, bit] : boxes) {
        QSignalBlocker block(box);
        box->setChecked((a & bit) != 0);
    }
}

void frmMain::setCompleteReading(bool complete)
{
    if (ui->mnuLectureComplete->isChecked() != complete) {
        QSignalBlocker block(ui->mnuLectureComplete);
        ui->mnuLectureComplete->setChecked(complete);
    }
    if (m_completeReading == complete)
        return;
    m_completeReading = complete;
    setWindowTitle(ReadingChoice::windowTitle(m_ownTitle, complete));
    if (!complete) {
        // Back to the boxes' own limits (the texts then shown fit them).
        for (QLineEdit *box : tagBoxes())
            if (box->property("typedLimit").isValid())
                box->setMaxLength(box->property("typedLimit").toInt());
    }
    QString reason;
    if (!ReadingChoice::save(m_context.programFile(ReadingChoice::FileName), complete, &reason))
        Messages::show(this,
                       QStringLiteral("Le choix de la lecture des fichiers n'a pas pu être enregistré : ") + reason +
                           QStringLiteral("\r\nIl vaut pour cette session seulement."),
                       Messages::Icon::Information, Messages::Buttons::Ok, QStringLiteral("Lecture des fichiers"));
    if (!currentPath().isEmpty() && !m_listCommandRunning)
        showCurrentEntry();
}

clsMP3 &frmMain::mp3()
{
    if (!m_mp3)
        m_mp3 = new clsMP3(this);
    return *m_mp3;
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
    QHash<QString, int> named; // full path -> its place among paths
    for (int k = paths.size() - 1; k >= 0; --k)
        named.insert(paths[k], k);
    QList<int> found;
    int current = -1;
    int currentPlace = int(paths.size());
    for (int i = 0; i < fileCount(); ++i) {
        const auto it = named.constFind(fullPathAt(i));
        if (it == named.constEnd())
            continue;
        found.append(i);
        if (*it < currentPlace) {
            currentPlace = *it;
            current = i;
        }
    }
    if (current < 0)
        return;
    selectFile(current); // shown as a click shows it
    QItemSelectionModel *selection = ui->File1->selectionModel();
    for (int i : found) {
        if (i != current)
            selection->select(m_lists->fileList()->index(i), QItemSelectionModel::Select);
    }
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
    frmAttrib dialog(*this, this);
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
    if (m_completeReading) {
        TagEditing::updateBothTags(this, fullPathAt(currentIndex()), currentPanelTexts(), m_shownTexts);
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
    const QList<int> rows = selectedIndexes();
    // No entry is current any more: the current file empties now, not once per removed run.
    ui->File1->selectionModel()->clearCurrentIndex();
    ListCommands::removeRows(*m_lists->fileList(), rows);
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
    int i = currentIndex();
    if (fullPathAt(i) != path) {
        i = -1;
        for (int k = 0; k < fileCount() && i < 0; ++k) {
            if (fullPathAt(k) == path)
                i = k;
        }
    }
    removeFileAt(i);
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
        showPendingEntry();
        pause.yield();
    };
    beginQuietWalk();
    FileListWalk(*this).run(
        [&](int) {
            totals.add(m_shownLength, m_completeReading ? m_shownSeconds : mp3().seconds());
            return true;
        },
        hooks);
    endQuietWalk();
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
    const std::vector<std::vector<int>> groups = DuplicateSearch(*this).run(hooks);
    m_listCommandRunning = false;
    if (!groups.empty()) {
        // The duplicates selected, the first of them current (and shown).
        QItemSelection selection;
        for (const auto &group : groups)
            for (const int index : group)
                selection.select(m_lists->fileList()->index(index), m_lists->fileList()->index(index));
        QItemSelectionModel *model = ui->File1->selectionModel();
        model->setCurrentIndex(m_lists->fileList()->index(groups.front().front()), QItemSelectionModel::NoUpdate);
        model->select(selection, QItemSelectionModel::ClearAndSelect);
        ui->File1->scrollTo(model->currentIndex());
    }
    Messages::show(this, DuplicateSearch::message(groups), Messages::Icon::Information, Messages::Buttons::Ok,
                   QStringLiteral("Rechercher les doublons"));
}

Player &frmMain::player()
{
    if (!m_player) {
        m_player = new Player(*this, nullptr, this);
        connect(m_player, &Player::opened, this, [this] {
            if (m_lecteur)
                m_lecteur->showModal();
        });
        connect(m_player, &Player::openFailed, this, [this](const QString &path) {
            if (m_lecteur)
                m_lecteur->close();
            Messages::show(this, QStringLiteral("Impossible de lire le fichier ") + path, Messages::Icon::Critical,
                           Messages::Buttons::Ok, QStringLiteral("Erreur de lecture"));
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
    frmBase::showCatalogue(catalogueWindowInputs(m_context), *this, this);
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
