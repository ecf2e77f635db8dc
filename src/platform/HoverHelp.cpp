#include "HoverHelp.h"

#include "LabelFit.h"

#include <QEvent>
#include <QFontInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace
{
bool isNamedControl(const QWidget *w)
{
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}
} // namespace

HoverHelp::HoverHelp(QWidget *root, QLabel *target, QObject *parent)
    : QObject(parent), m_root(root), m_target(target), m_font(target->font())
{
    watch(root);
    for (QWidget *child : root->findChildren<QWidget *>())
        watch(child);
}

void HoverHelp::watch(QWidget *w)
{
    w->setMouseTracking(true);
    w->installEventFilter(this);
}

void HoverHelp::setText(QWidget *control, const QString &text)
{
    m_texts.insert(control, [text] { return text; });
}

void HoverHelp::setText(QWidget *control, const std::function<QString()> &text)
{
    m_texts.insert(control, text);
}

bool HoverHelp::textFor(QWidget *under, QString *text) const
{
    QWidget *w = under;
    while (w && w != m_root && !isNamedControl(w))
        w = w->parentWidget();
    if (!w)
        return false;
    const auto it = m_texts.constFind(w);
    if (it == m_texts.constEnd())
        return false;
    *text = (*it)();
    return true;
}

void HoverHelp::hover(QWidget *under)
{
    QString text;
    if (!textFor(under, &text) || text == m_target->text())
        return;
    m_target->setText(text);
    fitTarget();
}

void HoverHelp::fitTarget()
{
    // A sentence too long for the word-wrapped panel is written a pixel or two smaller, just enough
    // for its last line to show; the others keep the window's font.
    LabelFit::fit(m_target, m_font, QFontInfo(m_font).pixelSize() - 3);
}

bool HoverHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
        // The same move may reach several widgets (it passes on to the parents); each resolves the
        // innermost widget at the mouse position, so the result does not depend on which one it is.
        auto *w = static_cast<QWidget *>(watched);
        const QPoint inRoot = w->mapTo(m_root, static_cast<QMouseEvent *>(event)->position().toPoint());
        QWidget *under = m_root->childAt(inRoot);
        hover(under ? under : m_root);
    }
    return QObject::eventFilter(watched, event);
}
