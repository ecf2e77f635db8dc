#pragma once
// The three collapsible panels of the main window's left column (Informations, Détails, Attributs).
// Each has a header of two stacked pictures (open state on top, closed state under it) and a body
// whose height moves one pixel at a time; after every step the event loop runs, so the window
// repaints and other clicks (even on another header) are handled in between.

#include <QObject>

#include <array>
#include <functional>

class QWidget;

class SidePanels : public QObject {
    Q_OBJECT
public:
    enum Panel { Info = 0, Detail = 1, Attributs = 2 };
    static constexpr std::array<int, 3> FullHeight{73, 177, 113};

    struct Widgets {
        std::array<QWidget *, 3> openHeader;   // Bouton_Menu_Info, Bouton_Menu_Detail, Bouton_Menu_Attributs
        std::array<QWidget *, 3> closedHeader; // PicMenuInfo, Pic_Menu_Detail, Pic_Menu_Att
        std::array<QWidget *, 3> body;         // Fond_Info2, Fond_Detail2, Fond_Attributs2
    };

    // Watches mouse presses on the headers. yield runs between two steps (by default: pending events
    // are processed, then the step pause elapses while events keep running).
    explicit SidePanels(const Widgets &widgets, QObject *parent = nullptr);

    void setStepPause(int milliseconds) { m_pauseMs = milliseconds; }
    void setYield(std::function<void()> yield) { m_yield = std::move(yield); }

    bool isOpen(Panel panel) const;
    bool isMoving(Panel panel) const { return m_moving[panel]; }
    void collapse(Panel panel); // heights full .. 0, then hides the open-state picture
    void expand(Panel panel);   // heights 0 .. full, then shows the open-state picture

    // One step: the body of the panel gets this height and the panels below follow.
    void applyHeight(Panel panel, int height);

signals:
    void animationFinished(SidePanels::Panel panel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void animate(Panel panel, int from, int to);
    void yieldOnce();
    static void setTop(QWidget *w, int top);

    Widgets m_w;
    std::array<bool, 3> m_moving{false, false, false};
    std::function<void()> m_yield;
    int m_pauseMs = 2;
};
