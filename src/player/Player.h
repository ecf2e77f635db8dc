#pragma once
// The player's logic without its window: the title display's text and scrolling, the playback
// component (QMediaPlayer with its audio output), and the seek bar's range in seconds. The player
// window shows what this object holds.

#include <QObject>
#include <QString>

class QAudioOutput;
class QMediaPlayer;

class Player : public QObject {
    Q_OBJECT
public:
    explicit Player(QObject *parent = nullptr);
    ~Player() override;

    // The title display: "name (position/count)", position counted from 1.
    static QString titleFor(const QString &name, int index, int count);
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    bool titleScrolling() const { return m_titleScrolling; }
    void setTitleScrolling(bool on) { m_titleScrolling = on; }

    // Loads the file at path and starts playback. The answer comes later: started() once the file
    // is loaded and playing (seekMaximum() set from its duration), or failed(path) when it cannot be
    // read (not audio, vanished, no way to play it here). A missing file fails at once.
    void play(const QString &path);
    void stop();

    QString path() const { return m_path; }
    // The seek bar's maximum: the duration in whole seconds (rounded), 0 until known.
    int seekMaximum() const { return m_seekMaximum; }
    bool isPlaying() const;

    QMediaPlayer &media() { return *m_media; }

signals:
    void started();
    void failed(const QString &path);

private:
    void fail();
    void onStatus();

    QMediaPlayer *m_media;
    QAudioOutput *m_audio;
    QString m_title;
    bool m_titleScrolling = false;
    QString m_path;
    int m_seekMaximum = 0;
    bool m_loading = false; // play() asked, neither started nor failed yet
};
