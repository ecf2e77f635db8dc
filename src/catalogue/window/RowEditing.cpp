/*
 * Carries the record set's current row to and from a list of texts in the order of
 * CatalogueFields::userFields, and steps between rows. What readRow() gives comes back by position
 * through applyRow(). A text too long for its box is shown cut by shownInBox(), and the kept flags
 * then spare the stored one.
 */
#include "RowEditing.h"

#include "CatalogueFields.h"
#include "RecordSet.h"

namespace RowEditing
{

namespace
{
bool hasRow(const RecordSet &records)
{
    return records.currentRow() >= 0;
}
} // namespace

QStringList readRow(const RecordSet &records)
{
    QStringList texts;
    texts.reserve(CatalogueFields::UserCount);
    for (CatalogueFields::Position field : CatalogueFields::userFields)
        texts.append(hasRow(records) ? records.Field(field) : QString());
    return texts;
}

QStringList emptyRow()
{
    return QStringList(CatalogueFields::UserCount, QString());
}

bool applyRow(RecordSet &records, const QStringList &texts, const QVector<bool> &kept)
{
    if (!hasRow(records))
        return false;
    // Kept fields are not set, so a cut text never replaces the full one. Positions missing from
    // kept count as not kept.
    for (int i = 0; i < CatalogueFields::UserCount && i < texts.size(); ++i)
        if (!kept.value(i, false))
            records.SetField(CatalogueFields::userFields[size_t(i)], texts.at(i));
    return records.Update();
}

bool movePrevious(RecordSet &records)
{
    if (records.isBOF())
        return false;
    records.MovePrevious();
    return !records.isBOF() && hasRow(records);
}

bool moveNext(RecordSet &records)
{
    if (records.isEOF())
        return false;
    records.MoveNext();
    return !records.isEOF() && hasRow(records);
}

QString shownInBox(const QString &text, int typedLimit)
{
    const qsizetype most = qsizetype(typedLimit) + ShownMargin;
    if (text.size() <= most)
        return text;
    // Never ends on half a surrogate pair: if most is 10 and index 9 holds a high surrogate, 9
    // units stay.
    return text.left(most - (text.at(most - 1).isHighSurrogate() ? 1 : 0));
}

QString longerTextNotice(const QStringList &fieldNames)
{
    QStringList quoted;
    for (const QString &name : fieldNames)
        quoted << QStringLiteral("« %1 »").arg(name);
    return QStringLiteral(
               "Le texte enregistré de %1 est plus long que ce que la case montre : il est gardé tel "
               "quel tant que vous ne modifiez pas cette case.")
        .arg(quoted.join(QStringLiteral(", ")));
}

} // namespace RowEditing
