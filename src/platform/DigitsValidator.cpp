#include "DigitsValidator.h"

#include <QLineEdit>

#include <algorithm>
#include <iterator>

namespace
{
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(const QString &text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}
} // namespace

DigitsValidator *DigitsValidator::install(QLineEdit *edit, int maxDigits)
{
    auto *validator = new DigitsValidator(edit, maxDigits);
    edit->setMaxLength(32767); // QLineEdit's default: no cut before the validator sees the text
    edit->setValidator(validator);
    return validator;
}

DigitsValidator::DigitsValidator(QLineEdit *edit, int maxDigits)
    : QValidator(edit), m_edit(edit), m_maxDigits(maxDigits), m_shown(edit->text())
{
    connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) { m_shown = text; });
}

QString DigitsValidator::digitsOnly(const QString &text)
{
    QString digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), isDigit);
    return digits;
}

QValidator::State DigitsValidator::validate(QString &input, int &pos) const
{
    auto stateOf = [this](const QString &text) {
        // Text the program set may hold other characters: it stays, and so does what is typed
        // around it.
        return allDigits(text) && text.size() <= m_maxDigits ? Acceptable : Intermediate;
    };
    // QLineEdit's modified flag tells a change by the user from text set by the program (setText
    // clears it; undoing every change of the user clears it too, and gives back a text already seen).
    if (!m_edit->isModified())
        return stateOf(input);

    // What the user put in ends at the cursor: the box's former text keeps a prefix before it and a
    // suffix after the cursor.
    const QString &before = m_shown;
    const int prefixLimit = int(std::min<qsizetype>(pos, before.size()));
    int prefix = 0;
    while (prefix < prefixLimit && before.at(prefix) == input.at(prefix))
        ++prefix;
    const int suffixLimit = int(std::min<qsizetype>(input.size() - pos, before.size() - prefix));
    int suffix = 0;
    while (suffix < suffixLimit &&
           before.at(before.size() - 1 - suffix) == input.at(input.size() - 1 - suffix))
        ++suffix;
    const QString inserted = input.mid(prefix, input.size() - prefix - suffix);

    QString kept = digitsOnly(inserted);
    const int room = std::max(0, m_maxDigits - prefix - suffix);
    if (kept.size() > room)
        kept.truncate(room);
    if (kept == inserted)
        return stateOf(input);
    if (kept.isEmpty())
        return Invalid; // the box undoes the change, the selection it replaced comes back
    input = input.left(prefix) + kept + input.right(suffix);
    pos = prefix + int(kept.size());
    return stateOf(input);
}
