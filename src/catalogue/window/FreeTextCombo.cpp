#include "FreeTextCombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

void FreeTextCombo::install(QComboBox *box)
{
    new FreeTextCombo(box);
}

FreeTextCombo::FreeTextCombo(QComboBox *box) : QObject(box), m_box(box)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    // The box's own completer finishes a name as it is typed ("Electro" became "Electronic")
    // and takes Enter for itself.
    box->setCompleter(nullptr);
    // Without a completer the box would still swap the text for an entry that differs only in
    // letter case when Enter is pressed ("rock" became "Rock").
    QObject::disconnect(box->lineEdit(), &QLineEdit::returnPressed, box, nullptr);
    // The list's frame is shown after the box has made its current entry the highlighted one.
    box->view()->parentWidget()->installEventFilter(this);
    // Enter on the opened list is seen here before the box's own handling of it.
    box->view()->installEventFilter(this);
}

bool FreeTextCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == m_box->view()->parentWidget())
        highlightEqualEntry();
    // The box takes Enter on its list as the key's shortcut override, before the key press.
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (key && watched == m_box->view() && enterWithoutChoice(*static_cast<QKeyEvent *>(event))) {
        event->accept();
        m_box->hidePopup();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool FreeTextCombo::enterWithoutChoice(const QKeyEvent &key) const
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        return false;
    // The list makes its first entry current when it takes the focus, without selecting it; an
    // entry the user reaches (arrow keys, the mouse) or the one equal to the text is selected.
    // Only a selected entry is a choice: otherwise Enter would put "Blues" in place of the text.
    const QAbstractItemView *list = m_box->view();
    const QModelIndex current = list->currentIndex();
    return !current.isValid() || !list->selectionModel()->isSelected(current);
}

void FreeTextCombo::highlightEqualEntry()
{
    QAbstractItemView *list = m_box->view();
    const int equal = m_box->findText(m_box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    const QModelIndex entry = equal < 0 ? QModelIndex() : m_box->model()->index(equal, m_box->modelColumn());
    list->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
    if (entry.isValid())
        list->scrollTo(entry, QAbstractItemView::PositionAtCenter);
}
