#pragma once
// The three collapsible panels of the main window's left column (Informations, Détails, Attributs).
// Each has a header of two stacked pictures (open state on top, closed state under it) and a body
// whose height moves one pixel per step of a timer; between two steps the event loop runs, so the
// window repaints and other clicks (even on another header) are handled in between. A movement
// started while another one runs goes first, to its end; the other one then goes on from where it
// was.

#include <QObject>
#include <QTimer>

#include <array>
#include <vector>

class QWidget;

class SidePanels : public QObject
{
    Q_OBJECT
public:
    enum Panel { Info = 0, Detail = 1, Attributs = 2 };
    Q_ENUM(Panel)
    static constexpr std::array<int, 3> FullHeight{73, 177, 113};

    struct Widgets {
        std::array<QWidget *, 3> openHeader;   // Bouton_Menu_Info, Bouton_Menu_Detail, Bouton_Menu_Attributs
        std::array<QWidget *, 3> closedHeader; // PicMenuInfo, Pic_Menu_Detail, Pic_Menu_Att
        std::array<QWidget *, 3> body;         // Fond_Info2, Fond_Detail2, Fond_Attributs2
    };

    // Watches clicks on the headers.
    explicit SidePanels(const Widgets &widgets, QObject *parent = nullptr);

    // Milliseconds between two steps (2 by default; 0: one step per turn of the event loop).
    void setStepPause(int milliseconds);

    bool isOpen(Panel panel) const;
    bool isMoving(Panel panel) const;
    // Start a movement and return at once; a panel that is moving already is left alone.
    void collapse(Panel panel); // heights full .. 0, then hides the open-state picture
    void expand(Panel panel);   // heights 0 .. full, then shows the open-state picture

    // One step: the body of the panel gets this height and the panels below follow.
    void applyHeight(Panel panel, int height);

signals:
    void stepped(SidePanels::Panel panel, int height); // after every step, the first one included
    void animationFinished(SidePanels::Panel panel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Movement {
        Panel panel;
        int height; // the height of the step just shown
        int to;
    };
    void start(Panel panel, int from, int to);
    void step();
    void finish(Panel panel, bool collapsed);
    static void setTop(QWidget *w, int top);

    Widgets m_w;
    std::vector<Movement> m_movements; // the last one moves, the others wait for it
    QTimer m_timer;
};
