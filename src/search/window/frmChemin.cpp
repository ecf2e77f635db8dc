#include "frmChemin.h"

#include "ui_frmChemin.h"

#include "FileDialogs.h"
#include "Messages.h"
#include "RecentFolders.h"
#include "SearchTarget.h"
#include "Volumes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QScreen>
#include <QStorageInfo>
#include <QStyle>

namespace
{
constexpr int YieldIntervalMs = 10;

QIcon themedIcon(const char *name, QStyle::StandardPixmap fallback, const QStyle *style)
{
    return QIcon::fromTheme(QLatin1String(name), style->standardIcon(fallback));
}

// The window keeps its drawn geometry: a caption wider than its control with the application's
// font is written in the condensed form of that font, a pixel smaller if need be.
void fitCaption(QAbstractButton *b)
{
    if (b->sizeHint().width() <= b->width())
        return;
    QFont f = b->font();
    f.setStretch(QFont::SemiCondensed);
    b->setFont(f);
    const int minimum = (f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize()) - 2;
    while (b->sizeHint().width() > b->width()) {
        const int px = QFontInfo(f).pixelSize() - 1;
        if (px < minimum)
            break;
        f.setPixelSize(px);
        b->setFont(f);
    }
}
} // namespace

frmChemin::frmChemin(SearchTarget &target, RecentFolders &recent, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmChemin>()), m_target(target), m_recent(recent),
      m_search(target)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(size());
    setModal(true);
    QPalette red = ui->lblInfo->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    ui->lblInfo->setPalette(red);
    ui->btnRech->setIcon(themedIcon("edit-find", QStyle::SP_FileDialogContentsView, style()));
    ui->btnAnnul->setIcon(themedIcon("process-stop", QStyle::SP_DialogCancelButton, style()));

    m_search.setYield([] { QCoreApplication::processEvents(); }, YieldIntervalMs);
    m_timer2.setSingleShot(true);
    m_timer2.setInterval(10);
    connect(&m_timer2, &QTimer::timeout, this, &frmChemin::startSearch);

    connect(ui->Dir1, &FolderTree::pathChanged, ui->TxtShearch, &QLineEdit::setText);
    connect(ui->btnExplorer, &QAbstractButton::clicked, this, &frmChemin::onExplorer);
    connect(ui->btnRech, &QAbstractButton::clicked, this, &frmChemin::startSearch);
    connect(ui->btnAnnul, &QAbstractButton::clicked, this, &frmChemin::reject);
    // The program ends when its last window closes: a search from a recent folder (this window
    // hidden) must not keep it running.
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &frmChemin::abandonSearch);

    // The sub-folder box may take the free space up to the search button, so that its caption keeps
    // the window's own font.
    ui->CheckSD->resize(std::min(ui->CheckSD->sizeHint().width(), ui->btnRech->x() - ui->CheckSD->x() - 4),
                        ui->CheckSD->height());
    for (QAbstractButton *b : findChildren<QAbstractButton *>())
        fitCaption(b);
    loadPlaces();
}

frmChemin::~frmChemin() = default;

void frmChemin::setYieldIntervalMs(int ms)
{
    m_search.setYield([] { QCoreApplication::processEvents(); }, ms);
}

void frmChemin::loadPlaces()
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const QStringList volumes = Volumes::list();
    {
        const QSignalBlocker block(ui->Drive1);
        for (const QString &v : volumes)
            ui->Drive1->addItem(
                style()->standardIcon(v == home ? QStyle::SP_DirHomeIcon : QStyle::SP_DriveHDIcon), v, v);
    }
    connect(ui->Drive1, qOverload<int>(&QComboBox::currentIndexChanged), this, &frmChemin::onDriveChosen);

    if (m_recent.load()) {
        const RecentEntry &first = m_recent.entries()[0];
        const QString drive = Volumes::volumeOf(first.path, volumes);
        if (!drive.isEmpty() && QFileInfo(first.path).isDir()) {
            const int index = ui->Drive1->findData(drive);
            if (ui->Drive1->currentIndex() == index)
                onDriveChosen(index);
            else
                ui->Drive1->setCurrentIndex(index);
            if (ui->Dir1->drive() == drive && ui->Dir1->setPath(first.path)) {
                ui->CheckSD->setChecked(first.flag == 1);
                return;
            }
        }
    }
    fallBackToHome();
}

void frmChemin::fallBackToHome()
{
    // The fallback folder is the home folder, first in the drive list.
    const QString home = QDir::cleanPath(QDir::homePath());
    const QSignalBlocker block(ui->Drive1);
    ui->Drive1->setCurrentIndex(ui->Drive1->findData(home));
    ui->Dir1->setDrive(home);
    ui->TxtShearch->setText(ui->Dir1->path());
}

void frmChemin::onDriveChosen(int index)
{
    const QString drive = ui->Drive1->itemData(index).toString();
    // A drive that is not ready (an empty reader, an unmounted medium) leaves the tree as it was.
    if (drive.isEmpty() || !QFileInfo(drive).isDir() || !QStorageInfo(drive).isReady())
        return;
    ui->Dir1->setDrive(drive);
}

void frmChemin::onExplorer()
{
    QString chosen = FileDialogs::getExistingDirectory(
        this, QStringLiteral("Séléctionnez un dossier de recherche"), ui->TxtShearch->text());
    if (chosen.isEmpty())
        return;
    if (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/')))
        chosen.chop(1);
    ui->TxtShearch->setText(chosen);
}

qint64 frmChemin::TempsRecherche() const
{
    return m_clockRunning ? m_clock.nsecsElapsed() / 10'000'000 : 0;
}

void frmChemin::abandonSearch()
{
    m_search.cancel();
}

void frmChemin::startDeferred(const QString &path, bool subFolders)
{
    m_deferred = true;
    ui->TxtShearch->setText(path);
    ui->CheckSD->setChecked(subFolders);
    m_timer2.start();
}

void frmChemin::startSearch()
{
    if (m_search.bBoucle() || m_ending)
        return; // never twice at once
    // A search from a recent folder still running in the background gives way to this one.
    emit searchStarting();

    m_timer2.stop();
    m_clock.start();
    m_clockRunning = true;
    ui->btnRech->setEnabled(false);
    ui->lblInfo->setText(QStringLiteral("Recherche en cours, veuillez patienter..."));

    const QString start = ui->TxtShearch->text();
    const bool subFolders = ui->CheckSD->isChecked();
    const bool completed = m_search.run(start, subFolders);
    const qint64 hundredths = TempsRecherche();
    m_clockRunning = false;
    emit searchEnded();

    if (!completed) {
        // Cancelled: the cancel has already cleared the lists and closed the window. Abandoned:
        // the lists belong to whoever stopped this search.
        endWindow(QDialog::Rejected);
        if (m_deferred)
            deleteLater();
        return;
    }
    endWindow(QDialog::Accepted); // hidden before the message, as the search is over
    Messages::show(parentWidget(),
                   Mp3Search::resultMessage(m_target.fileCount(), m_target.folderCount(), hundredths),
                   Messages::Icon::Information, Messages::Buttons::Ok, QStringLiteral("Recherche términée"));
    emit searchFinished();
    updateRecentFolders();
    if (m_deferred)
        deleteLater();
}

void frmChemin::endWindow(int result)
{
    m_timer2.stop();
    if (m_ending)
        return;
    m_ending = true;
    done(result);
}

void frmChemin::updateRecentFolders()
{
    const QString path = ui->TxtShearch->text();
    if (m_recent.contains(path))
        return; // already listed: no reordering, no new flag, no rewrite
    m_recent.pushFront(path, ui->CheckSD->isChecked());
    QString error;
    const bool saved = m_recent.save(&error);
    emit recentFoldersChanged();
    // The search itself has succeeded: a file that cannot be written is only reported.
    if (!saved)
        Messages::show(parentWidget(), error, Messages::Icon::Critical);
}

void frmChemin::reject()
{
    if (m_ending)
        return; // the window is closing already
    if (m_search.bBoucle()) {
        m_search.cancel();
        m_target.clearResults();
        emit searchCancelled();
        m_target.setFolderCaption(QStringLiteral("Liste des dossiers"));
        m_target.setFileCaption(QStringLiteral("Liste des fichiers"));
        // The search itself ends (and closes the window) at its next check.
        endWindow(QDialog::Rejected);
        return;
    }
    endWindow(QDialog::Rejected);
    if (m_deferred)
        deleteLater();
}

void frmChemin::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        if (ui->btnRech->isEnabled())
            ui->btnRech->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmChemin::showEvent(QShowEvent *event)
{
    if (!m_centred) {
        m_centred = true;
        if (const QScreen *s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QDialog::showEvent(event);
}
