#include "SidePanels.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>

namespace
{
// Gaps between the panels, in pixels: from the top of a body to the top of the next header when the
// Informations panel moves (58 for the Détails header, 93 for the Attributs header) and when the
// Détails panel moves (97 for the Attributs header); a body lies 24 pixels below its header's top.
constexpr int DetailHeaderGap = 58;
constexpr int AttributsHeaderGapAfterInfo = 93;
constexpr int AttributsHeaderGapAfterDetail = 97;
constexpr int BodyBelowHeader = 24;
} // namespace

SidePanels::SidePanels(const Widgets &widgets, QObject *parent) : QObject(parent), m_w(widgets)
{
    for (int p = 0; p < 3; ++p) {
        m_w.openHeader[p]->installEventFilter(this);
        m_w.closedHeader[p]->installEventFilter(this);
    }
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(2);
    connect(&m_timer, &QTimer::timeout, this, &SidePanels::step);
}

void SidePanels::setStepPause(int milliseconds)
{
    m_timer.setInterval(milliseconds);
}

bool SidePanels::isOpen(Panel panel) const
{
    return !m_w.openHeader[panel]->isHidden();
}

bool SidePanels::isMoving(Panel panel) const
{
    return std::any_of(m_movements.begin(), m_movements.end(),
                       [panel](const Movement &m) { return m.panel == panel; });
}

void SidePanels::collapse(Panel panel)
{
    start(panel, FullHeight[panel], 0);
}

void SidePanels::expand(Panel panel)
{
    start(panel, 0, FullHeight[panel]);
}

void SidePanels::start(Panel panel, int from, int to)
{
    if (isMoving(panel))
        return;
    // The movement under way waits until this one has ended.
    m_movements.push_back({panel, from, to});
    applyHeight(panel, from);
    emit stepped(panel, from);
    m_timer.start();
}

void SidePanels::step()
{
    if (m_movements.empty()) {
        m_timer.stop();
        return;
    }
    Movement &m = m_movements.back();
    if (m.height == m.to) {
        const Movement ended = m;
        m_movements.pop_back();
        if (m_movements.empty())
            m_timer.stop();
        finish(ended.panel, ended.to == 0);
        return;
    }
    m.height += m.height < m.to ? 1 : -1;
    const Movement shown = m;
    applyHeight(shown.panel, shown.height);
    emit stepped(shown.panel, shown.height);
}

void SidePanels::finish(Panel panel, bool collapsed)
{
    if (collapsed) {
        m_w.openHeader[panel]->hide();
    } else {
        m_w.openHeader[panel]->show();
        m_w.openHeader[panel]->raise();
    }
    emit animationFinished(panel);
}

void SidePanels::applyHeight(Panel panel, int height)
{
    QWidget *body = m_w.body[panel];
    body->resize(body->width(), height);

    const int infoHeight = m_w.body[Info]->height();
    const int detailHeight = m_w.body[Detail]->height();
    if (panel == Info) {
        const int detailTop = height + DetailHeaderGap;
        setTop(m_w.openHeader[Detail], detailTop);
        setTop(m_w.closedHeader[Detail], detailTop);
        setTop(m_w.body[Detail], detailTop + BodyBelowHeader);
        const int attTop = height + AttributsHeaderGapAfterInfo + detailHeight;
        setTop(m_w.openHeader[Attributs], attTop);
        setTop(m_w.closedHeader[Attributs], attTop);
        setTop(m_w.body[Attributs], attTop + BodyBelowHeader);
    } else if (panel == Detail) {
        const int attTop = height + AttributsHeaderGapAfterDetail + infoHeight;
        setTop(m_w.openHeader[Attributs], attTop);
        setTop(m_w.closedHeader[Attributs], attTop);
        setTop(m_w.body[Attributs], attTop + BodyBelowHeader);
    }
}

void SidePanels::setTop(QWidget *w, int top)
{
    w->move(w->x(), top);
}

bool SidePanels::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return QObject::eventFilter(watched, event);
    for (int p = 0; p < 3; ++p) {
        if (watched != m_w.openHeader[p] && watched != m_w.closedHeader[p])
            continue;
        // A click is a press and a release over the same header; a header whose panel is still
        // moving ignores clicks until the movement ends.
        auto *header = static_cast<QWidget *>(watched);
        if (type == QEvent::MouseButtonRelease && !isMoving(Panel(p)) &&
            header->rect().contains(me->position().toPoint())) {
            if (header == m_w.openHeader[p])
                collapse(Panel(p));
            else
                expand(Panel(p));
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}
