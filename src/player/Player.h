#pragma once
// The player's logic without its window. The current track is always the current entry of the main
// window's file list: the player moves through the list by making another entry current (which
// shows that file in the main window) and then plays the main window's full path. It holds what the
// window shows (title display, time display, seek bar, halted indicator, the main tray icon's tip),
// the random order, the Pause flag and the rules of "Lecture", "Pause", "Arrêt", "Suivant",
// "Précédent" and the automatic advance at the end of a track, polled every 20 ms.
//
// Playback goes through a PlaybackComponent (by default GStreamer's playbin). Its loads answer later:
// a step that fails to load its track is run once more from its beginning, which skips that entry.

#include "PlaybackComponent.h"
#include "RandomOrder.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class FileListAccess;

class Player : public QObject
{
    Q_OBJECT
public:
    // files: the main window's file list. component: the playback component (nullptr: the default one,
    // PlaybackComponent::makeDefault()).
    explicit Player(FileListAccess &files, std::unique_ptr<PlaybackComponent> component = nullptr,
                    QObject *parent = nullptr);
    ~Player() override;

    static const QString InitialTitle;   // "    Trakola par ORLO"
    static const QString ZeroTime;       // "       0:00 / 0:00"
    static const QString InitialTrayTip; // "Trakola - cliquez pour restaurer la fenêtre"

    // How a title shows the entry's position.
    enum class TitleStyle {
        List,          // "name (4/12)": opening, "Suivant", list order
        RandomBack,    // "name ( 4/12 )": "Précédent" in random order
        RandomAdvance, // "name ( 4 / 12 )": automatic advance in random order
    };
    static QString titleFor(const QString &name, int index, int count, TitleStyle style = TitleStyle::List);
    // "       m:ss / " followed by the total time text.
    static QString timeText(int seconds, const QString &total);

    // A new load of the window: list order, no random order, Pause cleared, full volume, the
    // displays at their first texts; the position polling runs until close().
    void reset();
    // "Fermer": stops playback and the polling.
    void close();

    // The main window's play command: the title of entry index (its current entry), scrolling on,
    // loads the main window's full path and starts it. Answers opened() or openFailed(path).
    void open(int index);

    // The transport buttons.
    void playButton();  // "Lecture": resumes after "Pause", otherwise reloads the current entry
    void pauseButton(); // "Pause"
    void stopButton();  // "Arrêt": halts and rewinds
    void next();        // "Suivant"
    void previous();    // "Précédent"

    // A click on "Lecture aléatoire" (checked: its new state). The random order is drawn on the
    // first click after a load; the box then only chooses which order the steps follow.
    void setRandomOrder(bool checked);
    // The user drags the seek bar: seeks to that second.
    void seek(int seconds);
    // The seek bar's value changed (polling or user): the time display follows when it differs.
    void setSeekValue(int seconds);
    // The volume slider (0 top … 2000 bottom): sets the volume to minus that value and reads it
    // back into the slider's tip ("80 %").
    void setVolume(int sliderValue);

    // --- What the window shows
    QString title() const { return m_title; }
    bool titleScrolling() const { return m_titleScrolling; }
    bool halted() const { return m_halted; }
    QString timeText() const { return m_timeText; }
    int seekMaximum() const { return m_seekMaximum; }
    int seekValue() const { return m_seekValue; }
    QString trayTip() const { return m_trayTip; }
    QString volumeTip() const { return m_volumeTip; }

    // --- State
    int currentIndex() const { return m_index; } // the entry playing (current entry of the list)
    QString path() const { return m_path; }      // the path loaded last
    bool isPlaying() const;
    bool isPaused() const { return m_pause; } // the Pause flag
    bool randomOrderChosen() const { return m_randomOn; }
    bool randomOrderDrawn() const { return m_randomDrawn; }          // PremierClic
    const std::vector<int> &randomOrder() const { return m_random; } // list indices, in order
    int randomPosition() const { return m_randomPosition; }          // -1 before the first step
    // The full path the automatic advance would load at the end of the current track, in the
    // order chosen now; empty at the end of the list (what the component may queue ahead).
    QString upcomingPath() const;
    PlaybackComponent &component() { return *m_component; }

signals:
    void titleChanged(const QString &title);
    void titleScrollingChanged(bool on);
    void haltedChanged(bool on);
    void timeTextChanged(const QString &text);
    void seekMaximumChanged(int seconds);
    void seekValueChanged(int seconds);
    void trayTipChanged(const QString &tip);
    void volumeTipChanged(const QString &tip);
    // The file of open() plays / cannot be played.
    void opened();
    void openFailed(const QString &path);

private:
    enum class Step { Next, Previous, Advance };
    enum class Pending { None, Opening, PlayButton, Step };

    void runStep(Step step, bool retried);
    void endOfList(bool advance);
    void loadTrack();
    void tick();
    void onLoaded();
    void onFailed();

    void setTitle(const QString &title);
    void setTitleScrolling(bool on);
    void setHalted(bool on);
    void setTimeText(const QString &text);
    void setSeekMaximum(int seconds);
    void setTrayTip(const QString &tip);

    FileListAccess &m_files;
    std::unique_ptr<PlaybackComponent> m_component;
    QTimer m_clock;
    RandomOrder m_generator;

    int m_index = -1;
    QString m_path;
    bool m_pause = false;
    bool m_randomOn = false;
    bool m_randomDrawn = false;
    std::vector<int> m_random;
    int m_randomPosition = -1;

    Pending m_pending = Pending::None;
    Step m_pendingStep = Step::Next;
    bool m_pendingRetried = false;

    QString m_title = InitialTitle;
    bool m_titleScrolling = false;
    bool m_halted = false;
    QString m_timeText = ZeroTime;
    int m_seekMaximum = 0;
    int m_seekValue = 0;
    QString m_trayTip = InitialTrayTip;
    QString m_volumeTip = QStringLiteral("Volume");
};
