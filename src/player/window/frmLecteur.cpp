/*
 * Ties the form's widgets to a Player it refers to but does not own, and trades the window for
 * tray icons and back. The constructor builds the form, resets the player, copies its state into
 * the widgets and connects the two sides last. From then on the player's signals update the
 * widgets and the user's actions call the player. Closing stops the player and deletes the dialog.
 */
#include "frmLecteur.h"
#include "ui_frmLecteur.h"

#include "Messages.h"
#include "Player.h"
#include "TrayIcons.h"

#include <QCloseEvent>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

namespace
{
constexpr int TitleScrollInterval = 450; // ms per step of the scrolling title
}

frmLecteur::frmLecteur(Player &player, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmLecteur>()), m_player(player), m_tray(new TrayIcons(this))
{
    ui->setupUi(this);
    // The dialog must therefore be created with new, and pointers to it are no longer valid once
    // it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    // Fixed dialog border, no minimise or maximise box; as a dialog of the main window it has no
    // taskbar entry of its own.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    ui->lblNomFichier->setScrollInterval(TitleScrollInterval);
    // The toggled connection reports later changes only, so the first state is set by hand.
    ui->chkInvers->setEnabled(ui->chkAfficher->isChecked());
    setUpPictures();

    m_player.reset();
    // The signals of reset() had no receiver here yet, so the state is copied once. Connecting
    // afterwards also keeps these first slider values from being taken for the user's moves.
    showPlayer();
    connectControls();
}

frmLecteur::~frmLecteur() = default;

void frmLecteur::setUpPictures()
{
    const auto picture = [this](QAbstractButton *button, QStyle::StandardPixmap pixmap) {
        button->setIcon(style()->standardIcon(pixmap));
    };
    picture(ui->btnPrecedent, QStyle::SP_MediaSkipBackward);
    picture(ui->btnLecture, QStyle::SP_MediaPlay);
    picture(ui->btnPause, QStyle::SP_MediaPause);
    picture(ui->btnStop, QStyle::SP_MediaStop);
    picture(ui->btnSuivant, QStyle::SP_MediaSkipForward);
    picture(ui->btnReduire, QStyle::SP_TitleBarMinButton);
    picture(ui->btnFermer, QStyle::SP_DialogCloseButton);
}

void frmLecteur::showPlayer()
{
    ui->lblNomFichier->setText(m_player.title());
    ui->lblNomFichier->setScrolling(m_player.titleScrolling());
    ui->lblTemps->setText(m_player.timeText());
    for (LcdDisplay *display : {ui->lblNomFichier, ui->lblTemps})
        display->setHalted(m_player.halted());
    // The maximum goes first, because a slider limits its value to its range.
    ui->sliderTemps->setMaximum(m_player.seekMaximum());
    ui->sliderTemps->setValue(m_player.seekValue());
    ui->sliderVolume->setValue(0);
    ui->sliderVolume->setToolTip(m_player.volumeTip());
    m_tray->setMainTip(m_player.trayTip());
}

void frmLecteur::connectControls()
{
    // What the player holds, shown.
    connect(&m_player, &Player::titleChanged, ui->lblNomFichier, &LcdDisplay::setText);
    connect(&m_player, &Player::titleScrollingChanged, ui->lblNomFichier, &LcdDisplay::setScrolling);
    connect(&m_player, &Player::timeTextChanged, ui->lblTemps, &LcdDisplay::setText);
    connect(&m_player, &Player::haltedChanged, this, [this](bool on) {
        ui->lblNomFichier->setHalted(on);
        ui->lblTemps->setHalted(on);
    });
    connect(&m_player, &Player::seekMaximumChanged, this, [this](int seconds) {
        // Lowering the maximum can pull the slider's value down with it; unblocked, that would
        // seek the track as if the user had moved the bar.
        const QSignalBlocker quiet(ui->sliderTemps);
        ui->sliderTemps->setMaximum(seconds);
    });
    connect(&m_player, &Player::seekValueChanged, this, [this](int seconds) {
        if (ui->sliderTemps->isSliderDown())
            return; // the bar stays under the user's mouse
        // Without this, each second reported by the polling would come back as a seek to that
        // second.
        const QSignalBlocker quiet(ui->sliderTemps);
        ui->sliderTemps->setValue(seconds);
    });
    connect(&m_player, &Player::volumeTipChanged, ui->sliderVolume, &QWidget::setToolTip);
    connect(&m_player, &Player::trayTipChanged, m_tray, &TrayIcons::setMainTip);

    // The user's moves of the sliders (the player's own changes come in with signals blocked).
    connect(ui->sliderTemps, &QAbstractSlider::valueChanged, this, [this](int seconds) {
        m_player.seek(seconds);
        // Updates the time display at once instead of at the next poll.
        m_player.setSeekValue(seconds);
    });
    connect(ui->sliderVolume, &QAbstractSlider::valueChanged, &m_player, &Player::setVolume);

    connect(ui->btnLecture, &QAbstractButton::clicked, &m_player, &Player::playButton);
    connect(ui->btnPause, &QAbstractButton::clicked, &m_player, &Player::pauseButton);
    connect(ui->btnStop, &QAbstractButton::clicked, &m_player, &Player::stopButton);
    connect(ui->btnSuivant, &QAbstractButton::clicked, &m_player, &Player::next);
    connect(ui->btnPrecedent, &QAbstractButton::clicked, &m_player, &Player::previous);
    // clicked passes the box's new state and, unlike toggled, stays silent when code changes the
    // box.
    connect(ui->chkAleatoire, &QAbstractButton::clicked, &m_player, &Player::setRandomOrder);
    connect(ui->chkAfficher, &QAbstractButton::toggled, ui->chkInvers, &QWidget::setEnabled);
    connect(ui->btnReduire, &QAbstractButton::clicked, this, &frmLecteur::reduce);
    connect(ui->btnFermer, &QAbstractButton::clicked, this, &QWidget::close);

    connect(m_tray, &TrayIcons::mainClicked, this, &frmLecteur::restore);
    connect(m_tray, &TrayIcons::previousClicked, &m_player, &Player::previous);
    connect(m_tray, &TrayIcons::nextClicked, &m_player, &Player::next);
}

void frmLecteur::showModal()
{
    // Qt applies the modality when the window is shown, so it is set before show(). Unlike exec(),
    // this method returns at once.
    setWindowModality(Qt::ApplicationModal);
    // Centred at the first showing only; on the way back from the tray the window is not moved
    // again.
    if (!m_centred) {
        m_centred = true;
        if (QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
}

void frmLecteur::reduce()
{
    // The icons come before hide(): without a notification area the user would have nothing left
    // to bring the player back with.
    if (!m_tray->show(ui->chkAfficher->isChecked(), ui->chkInvers->isChecked())) {
        Messages::show(this,
                       QStringLiteral("Le bureau n'a pas de zone de notification : le lecteur ne peut pas "
                                      "y être réduit et reste affiché."),
                       Messages::Icon::Information, Messages::Buttons::Ok);
        return;
    }
    hide();
    emit trayModeEntered();
}

void frmLecteur::restore()
{
    m_tray->hide();
    emit trayModeLeft();
    showModal();
}

void frmLecteur::closeEvent(QCloseEvent *event)
{
    m_tray->hide();
    // The player is not destroyed with the dialog, so its playback and polling have to be stopped
    // here.
    m_player.close();
    // The base class's handler is not called, as it would call reject(), which leads back to
    // close().
    event->accept();
}

void frmLecteur::reject()
{
    // QDialog's own reject() would hide the dialog without running closeEvent(), and the track
    // would play on.
    close(); // Esc is "Fermer"
}
