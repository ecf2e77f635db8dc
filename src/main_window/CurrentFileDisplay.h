#pragma once
// The display of the main window's current file: lblNom (its full path), the attribute boxes, the
// detail panel and the tag editor, filled from the file's header and tag in the reading the user
// chose ("Lecture complète des fichiers": the whole file; otherwise its first 4096 bytes and last
// 128). During a walk over the list (the totals, the catalogue add) each entry's texts are computed
// as it becomes current, but the list's current entry and the controls follow only for the entry
// pending when the window is about to paint, when asked, and at the end; meanwhile the current
// path and texts are answered from that pending entry, as the controls will show them.
//
// It knows the controls, not the list: the caller says which entry (index and full path) is current.

#include "PanelTexts.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QTimer;
class QWidget;
class clsMP3;
namespace Ui
{
class frmMain;
}

class CurrentFileDisplay : public QObject
{
    Q_OBJECT
public:
    // form: the main window's controls; window: the main window (its title says the reading, the
    // reading's messages open over it, the analyser is its child); readingFile: where the reading
    // choice is kept (Lecture.opt in the program folder).
    CurrentFileDisplay(Ui::frmMain *form, QWidget *window, const QString &readingFile);

    // The look of the displayed values (part of the window's start-up look).
    void setUpLook();
    // The reading the user chose last time: the menu item checked, the title said (start-up).
    void loadReadingChoice();

    // Shows entry index, whose full path is path; an empty path (no entry) empties the display.
    void showEntry(int index, const QString &path);
    // During a walk over the list: each entry's texts are computed as it becomes current, but the
    // entry is made current in File1 and the panels are filled only for the entry pending when the
    // window is about to paint, when showPendingEntry() is called and at the end, not for every
    // entry nobody sees. Walks may nest; the outermost one's end shows the pending entry.
    void beginQuietWalk();
    void endQuietWalk();
    void showPendingEntry();
    bool inQuietWalk() const { return m_quietWalks > 0; }
    // The entry computed and not shown yet (-1: none).
    int pendingIndex() const { return m_pendingEntry ? m_pendingEntry->index : -1; }
    void display(int index, const QString &path, const PanelTexts &texts);
    // Sets the caption of lblNom; any change of it resets the detail and tag fields.
    void setCurrentPath(const QString &path);
    // Shows the attributes of the file in the four boxes without writing anything.
    void chckget(const QString &fichier);

    // Caption of lblNom; during a quiet walk, the path of the entry pending, when one is.
    QString currentPath() const;
    // Texts of the detail and tag controls; during a quiet walk, those the controls will show for
    // the entry pending, when one is (shownForm).
    PanelTexts currentPanelTexts() const;
    // The texts the controls hold once texts are shown: a tag text longer than its box takes is cut
    // to the box's limit in the reading used now, an unknown genre index shows "Other".
    PanelTexts shownForm(PanelTexts texts) const;
    // The window's header analyser (created on first use): its values describe the file shown last.
    clsMP3 &mp3();
    qint64 shownLength() const { return m_shownLength; }
    qint64 shownSeconds() const { return m_shownSeconds; }
    const PanelTexts &shownTexts() const { return m_shownTexts; }

    // "Lecture complète des fichiers": the panels, the size and the tag editor come from the whole
    // file (CompleteReading) instead of its first 4096 bytes and last 128. The choice is kept in
    // Lecture.opt and said in the title bar. Returns whether the reading changed (the caller then
    // shows the shown entry again in the new reading).
    bool completeReading() const { return m_completeReading; }
    bool setCompleteReading(bool complete);

    QList<QLabel *> valueLabels() const; // lblNom and every label a shown file fills
    QList<QLineEdit *> tagBoxes() const; // the five text boxes of the tag editor

signals:
    // The display of entry index (-1: none) has just run.
    void currentEntryShown(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applyTexts(const PanelTexts &texts);
    // The length box takes text to, once texts are shown (the complete reading lifts the limit).
    int boxLimit(const QLineEdit *box, const PanelTexts &texts, const QString &text) const;
    int genreShown(const PanelTexts &texts) const;
    void resetDetails();

    Ui::frmMain *ui;
    QWidget *m_window;
    QString m_readingFile;
    clsMP3 *m_mp3 = nullptr;
    qint64 m_shownLength = 0;  // file length the detail display read last (0: none, unreadable)
    qint64 m_shownSeconds = 0; // duration the detail display shows (the complete reading's totals)
    PanelTexts m_shownTexts;   // what the display showed last (the editor's texts before any typing)
    bool m_completeReading = false;
    QString m_ownTitle;            // the window's title in the default reading
    int m_quietWalks = 0;          // quiet walks begun and not ended
    bool m_makingCurrent = false;  // the pending entry is being made File1's current one
    bool m_quietAutoScroll = true; // File1's auto scroll before the quiet walk
    struct PendingEntry {
        int index;
        QString path;
        PanelTexts texts;
    };
    std::optional<PendingEntry> m_pendingEntry; // computed, not shown yet (quiet walk)
    static constexpr qint64 FrameMs = 16;       // a quiet walk shows its entry once per screen frame at most
    QTimer *m_showDue;                          // asks for the paint that shows the pending entry
    QElapsedTimer m_sinceShown;                 // since a pending entry was last shown
};
