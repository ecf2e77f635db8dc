#include "SidePanels.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace {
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
}

bool SidePanels::isOpen(Panel panel) const
{
    return !m_w.openHeader[panel]->isHidden();
}

void SidePanels::collapse(Panel panel)
{
    animate(panel, FullHeight[panel], 0);
    m_w.openHeader[panel]->hide();
    emit animationFinished(panel);
}

void SidePanels::expand(Panel panel)
{
    animate(panel, 0, FullHeight[panel]);
    m_w.openHeader[panel]->show();
    m_w.openHeader[panel]->raise();
    emit animationFinished(panel);
}

void SidePanels::animate(Panel panel, int from, int to)
{
    m_moving[panel] = true;
    const int step = from <= to ? 1 : -1;
    for (int h = from;; h += step) {
        applyHeight(panel, h);
        yieldOnce();
        if (h == to)
            break;
    }
    m_moving[panel] = false;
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

void SidePanels::yieldOnce()
{
    if (m_yield) {
        m_yield();
        return;
    }
    QCoreApplication::processEvents();
    if (m_pauseMs <= 0)
        return;
    // Wait the pause inside an event loop, so clicks and repaints keep being handled.
    QEventLoop loop;
    QTimer::singleShot(m_pauseMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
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
        if (type == QEvent::MouseButtonRelease && !m_moving[p]
            && header->rect().contains(me->position().toPoint())) {
            if (header == m_w.openHeader[p])
                collapse(Panel(p));
            else
                expand(Panel(p));
        }
        return true;
    }
    return QObject::eventFilter(watched, event);
}
