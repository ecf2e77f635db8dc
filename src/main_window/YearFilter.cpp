#include "YearFilter.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

YearFilter *YearFilter::install(QLineEdit *edit)
{
    return new YearFilter(edit);
}

YearFilter::YearFilter(QLineEdit *edit) : QObject(edit), m_edit(edit), m_current(edit->text())
{
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, &YearFilter::textChangedTo);
    connect(edit, &QLineEdit::textEdited, this, &YearFilter::textEditedTo);
}

bool YearFilter::isAllowedCharacter(QChar c)
{
    return c == QLatin1Char('\b') || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

QString YearFilter::digitsOnly(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

bool YearFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Paste)) {
            pasteDigits();
            return true;
        }
        const QString text = key->text();
        // Keys without a character (arrows, Delete, Home...) and control keys (copy, undo, Enter...)
        // are not characters typed into the box.
        if (text.isEmpty())
            return false;
        if (text.size() == 1 && (isAllowedCharacter(text.at(0)) || text.at(0).category() == QChar::Other_Control))
            return false;
        // Any other character is discarded; of a composed text only the digits go in.
        const QString digits = digitsOnly(text);
        if (!digits.isEmpty() && !m_edit->isReadOnly())
            m_edit->insert(digits);
        return true;
    }
    if (event->type() == QEvent::ContextMenu) {
        showContextMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void YearFilter::pasteDigits()
{
    if (m_edit->isReadOnly())
        return;
    const QString digits = digitsOnly(QGuiApplication::clipboard()->text());
    if (!digits.isEmpty())
        m_edit->insert(digits); // replaces the selection, within the box's length limit
}

void YearFilter::showContextMenu(const QPoint &globalPos)
{
    // The box's own menu, whose "Paste" goes through the filter.
    QMenu *menu = m_edit->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Newer Qt names the action; older Qt is known by its caption, translated as the box translates it.
    const QString pasteCaption = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction *action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")
            || action->text().section(QLatin1Char('\t'), 0, 0) == pasteCaption) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, &YearFilter::pasteDigits);
        }
    }
    menu->popup(globalPos);
}

void YearFilter::textChangedTo(const QString &text)
{
    m_previous = m_current;
    m_current = text;
}

void YearFilter::textEditedTo(const QString &text)
{
    // Whatever else the user puts in (a drop, an input method, a middle-click paste) keeps only its
    // digits; characters that were already in the box stay.
    const QString before = (m_current == text) ? m_previous : m_current;
    const int shorter = int(qMin(before.size(), text.size()));
    int prefix = 0;
    while (prefix < shorter && before.at(prefix) == text.at(prefix))
        ++prefix;
    int suffix = 0;
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == text.at(text.size() - 1 - suffix))
        ++suffix;
    const QString inserted = text.mid(prefix, text.size() - prefix - suffix);
    const QString kept = digitsOnly(inserted);
    if (kept == inserted)
        return;
    m_edit->setText(text.left(prefix) + kept + text.right(suffix));
    m_edit->setCursorPosition(prefix + int(kept.size()));
}
