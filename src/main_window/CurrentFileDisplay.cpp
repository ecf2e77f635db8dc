#include "CurrentFileDisplay.h"
#include "ui_frmMain.h"

#include "CompleteReading.h"
#include "FileAttributes.h"
#include "Genres.h"
#include "Messages.h"
#include "PathCodec.h"
#include "ReadingChoice.h"
#include "clsMP3.h"

#include <QCheckBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

CurrentFileDisplay::CurrentFileDisplay(Ui::frmMain *form, QWidget *window, const QString &readingFile)
    : QObject(window), ui(form), m_window(window), m_readingFile(readingFile), m_showDue(new QTimer(this))
{
    m_showDue->setSingleShot(true);
    connect(m_showDue, &QTimer::timeout, this, [this] {
        if (m_pendingEntry)
            ui->lblNom->update(); // asks the window to paint; it shows the pending entry first
    });
    m_sinceShown.start();
}

void CurrentFileDisplay::setUpLook()
{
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
}

void CurrentFileDisplay::loadReadingChoice()
{
    m_ownTitle = m_window->windowTitle();
    m_completeReading = ReadingChoice::load(m_readingFile);
    if (m_completeReading) {
        QSignalBlocker block(ui->mnuLectureComplete);
        ui->mnuLectureComplete->setChecked(true);
        m_window->setWindowTitle(ReadingChoice::windowTitle(m_ownTitle, true));
    }
}

QString CurrentFileDisplay::currentPath() const
{
    return m_pendingEntry ? m_pendingEntry->path : ui->lblNom->text();
}

PanelTexts CurrentFileDisplay::currentPanelTexts() const
{
    if (m_pendingEntry)
        return shownForm(m_pendingEntry->texts);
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

QList<QLabel *> CurrentFileDisplay::valueLabels() const
{
    return {ui->lblNom,       ui->lblTailleFichier, ui->lblTaille2,   ui->lblDuree2,
            ui->lblMpg,       ui->lblBitFrame,      ui->lblHzSon,     ui->lblCopyright2,
            ui->lblOriginal2, ui->lblCrc2,          ui->lblEmphasis2, ui->lblGenreNum};
}

QList<QLineEdit *> CurrentFileDisplay::tagBoxes() const
{
    return {ui->txtTitre, ui->txtArtiste, ui->txtAlbum, ui->txtAnnee, ui->txtCommentaire};
}

void CurrentFileDisplay::showEntry(int i, const QString &path)
{
    if (m_makingCurrent)
        return; // the pending entry made current in File1: it is shown from its texts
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
    if (inQuietWalk()) {
        m_pendingEntry = PendingEntry{i, path, std::move(texts)};
        // The window paints at the end of the frame, showing the entry pending then.
        if (!m_showDue->isActive())
            m_showDue->start(int(std::max<qint64>(0, FrameMs - m_sinceShown.elapsed())));
        return;
    }
    display(i, path, texts);
}

void CurrentFileDisplay::display(int index, const QString &path, const PanelTexts &texts)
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

void CurrentFileDisplay::beginQuietWalk()
{
    if (m_quietWalks++ > 0)
        return;
    // The list scrolls to the shown entry only, not past every entry in between.
    m_quietAutoScroll = ui->File1->hasAutoScroll();
    ui->File1->setAutoScroll(false);
    // Whenever the window is about to paint, it shows the entry pending then.
    m_window->installEventFilter(this);
}

bool CurrentFileDisplay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Show))
        showPendingEntry();
    return QObject::eventFilter(watched, event);
}

void CurrentFileDisplay::showPendingEntry()
{
    if (!m_pendingEntry)
        return;
    const PendingEntry entry = std::move(*m_pendingEntry);
    m_pendingEntry.reset();
    m_sinceShown.restart();
    // The entry becomes File1's current one as a selection makes it (an entry already current keeps
    // the selection); the display that asks for is this one, from the texts computed.
    QAbstractItemModel *model = ui->File1->model();
    if (model && entry.index >= 0 && entry.index < model->rowCount()) {
        QItemSelectionModel *selection = ui->File1->selectionModel();
        const QModelIndex row = model->index(entry.index, 0);
        if (selection->currentIndex() != row) {
            m_makingCurrent = true;
            selection->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
            m_makingCurrent = false;
        }
    }
    display(entry.index, entry.path, entry.texts);
    if (m_quietAutoScroll && ui->File1->isVisible())
        ui->File1->scrollTo(ui->File1->model()->index(entry.index, 0));
}

void CurrentFileDisplay::endQuietWalk()
{
    if (m_quietWalks == 0 || --m_quietWalks > 0)
        return;
    m_window->removeEventFilter(this);
    showPendingEntry();
    ui->File1->setAutoScroll(m_quietAutoScroll);
}

void CurrentFileDisplay::setCurrentPath(const QString &path)
{
    if (ui->lblNom->text() == path)
        return;
    ui->lblNom->setText(path);
    ui->lblNom->setToolTip(PathCodec::displayed(path));
    resetDetails();
}

void CurrentFileDisplay::resetDetails()
{
    applyTexts(PanelTexts());
}

void CurrentFileDisplay::applyTexts(const PanelTexts &t)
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
        if (m_completeReading && box != ui->txtAnnee) {
            if (!box->property("typedLimit").isValid())
                box->setProperty("typedLimit", box->maxLength());
            box->setMaxLength(boxLimit(box, t, *text));
        }
        if (box->text() != *text)
            box->setText(*text);
    }
    ui->lblGenreNum->setText(t.genreNum);
    const int genre = genreShown(t);
    if (ui->genre->currentIndex() != genre)
        ui->genre->setCurrentIndex(genre);
}

int CurrentFileDisplay::boxLimit(const QLineEdit *box, const PanelTexts &t, const QString &text) const
{
    // The complete reading shows an ID3v2 text whole, and the ID3v2 tag takes a typed text whole
    // too; without that tag, the box's limit holds for typing (the ID3v1 block's 30 characters).
    if (!m_completeReading || box == ui->txtAnnee)
        return box->maxLength();
    static const int noLimit = QLineEdit().maxLength(); // a box's own limit when none is set
    const QVariant typed = box->property("typedLimit");
    return t.hasId3v2 ? noLimit
                      : std::max(typed.isValid() ? typed.toInt() : box->maxLength(), int(text.size()));
}

int CurrentFileDisplay::genreShown(const PanelTexts &t) const
{
    return t.genreIndex >= 0 && t.genreIndex < ui->genre->count() ? t.genreIndex : Genres::Other;
}

PanelTexts CurrentFileDisplay::shownForm(PanelTexts t) const
{
    const std::pair<const QLineEdit *, QString *> boxes[] = {{ui->txtTitre, &t.titre},
                                                             {ui->txtArtiste, &t.artiste},
                                                             {ui->txtAlbum, &t.album},
                                                             {ui->txtAnnee, &t.annee},
                                                             {ui->txtCommentaire, &t.commentaire}};
    for (const auto &[box, text] : boxes) {
        const int limit = boxLimit(box, t, *text);
        if (text->size() > limit)
            text->truncate(limit);
    }
    // The genre list selects the genre shown (none while the list is empty).
    const int genre = genreShown(t);
    t.genreIndex = genre < ui->genre->count() ? genre : -1;
    t.genreText = ui->genre->itemText(t.genreIndex);
    return t;
}

void CurrentFileDisplay::chckget(const QString &fichier)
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

bool CurrentFileDisplay::setCompleteReading(bool complete)
{
    if (ui->mnuLectureComplete->isChecked() != complete) {
        QSignalBlocker block(ui->mnuLectureComplete);
        ui->mnuLectureComplete->setChecked(complete);
    }
    if (m_completeReading == complete)
        return false;
    m_completeReading = complete;
    m_window->setWindowTitle(ReadingChoice::windowTitle(m_ownTitle, complete));
    if (!complete) {
        // Back to the boxes' own limits (the texts then shown fit them).
        for (QLineEdit *box : tagBoxes())
            if (box->property("typedLimit").isValid())
                box->setMaxLength(box->property("typedLimit").toInt());
    }
    QString reason;
    if (!ReadingChoice::save(m_readingFile, complete, &reason))
        Messages::show(m_window,
                       QStringLiteral("Le choix de la lecture des fichiers n'a pas pu être enregistré : ") +
                           reason + QStringLiteral("\r\nIl vaut pour cette session seulement."),
                       Messages::Icon::Information, Messages::Buttons::Ok,
                       QStringLiteral("Lecture des fichiers"));
    return true;
}

clsMP3 &CurrentFileDisplay::mp3()
{
    if (!m_mp3)
        m_mp3 = new clsMP3(m_window);
    return *m_mp3;
}
