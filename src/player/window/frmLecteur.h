#pragma once
// The player window "Trakola - Lecteur MP3": shows the Player (title and time displays, seek bar,
// volume slider, transport buttons, options) and puts the program into the notification area
// ("Réduire"). Making it is the window's load: the player starts afresh (list order, no random
// order, full volume). It closes (and is destroyed) on "Fermer", Esc or its close box, which stop
// playback; hiding it for the tray mode ends its modal display while playback goes on.

#include <QDialog>

#include <memory>

class Player;
class TrayIcons;
namespace Ui
{
class frmLecteur;
}

class frmLecteur : public QDialog
{
    Q_OBJECT
public:
    explicit frmLecteur(Player &player, QWidget *parent = nullptr);
    ~frmLecteur() override;

    Ui::frmLecteur *form() const { return ui.get(); }
    TrayIcons &trayIcons() { return *m_tray; }

    // Shows the window modally (over the whole program) without waiting for it, centred on the
    // screen the first time.
    void showModal();
    // "Réduire": the icons into the notification area, this window and the main window hidden, the
    // assistant closed. Where the desktop has no notification area, says so and changes nothing.
    void reduce();
    // A click on the main tray icon: icons hidden, the main window and this one (modal) shown.
    void restore();

signals:
    // The main window hides itself and closes the assistant / shows itself again.
    void trayModeEntered();
    void trayModeLeft();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void setUpPictures();
    void showPlayer();
    void connectControls();

    std::unique_ptr<Ui::frmLecteur> ui;
    Player &m_player;
    TrayIcons *m_tray;
    bool m_centred = false;
};
