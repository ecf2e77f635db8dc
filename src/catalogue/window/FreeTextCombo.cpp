#include "FreeTextCombo.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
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
}

bool FreeTextCombo::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched == m_box->view()->parentWidget())
        highlightEqualEntry();
    return QObject::eventFilter(watched, event);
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
