/*
 * Looks up the fixed column array by entry number, the getters for one entry going through
 * column() and so sharing its range check.
 */
#include "ColumnTable.h"

namespace ColumnTable
{

const Column &column(int entry)
{
    Q_ASSERT(entry >= 1 && entry <= Count);
    return columns[size_t(entry - 1)];
}

QString widthBox(int entry)
{
    return QString::fromLatin1(column(entry).widthBox);
}

QString label(int entry)
{
    return QString::fromUtf8(column(entry).label);
}

QString field(int entry)
{
    return CatalogueFields::name(column(entry).field);
}

// Counting from 1 leaves 0 free for "no entry": CRC, the fourteenth row, gives 14.
int entryForField(int position)
{
    for (int entry = 1; entry <= Count; ++entry)
        if (column(entry).field == position)
            return entry;
    return 0;
}

QStringList defaultTexts()
{
    QStringList texts;
    for (const Column &c : columns)
        texts << QString::number(c.defaultWidth);
    return texts;
}

} // namespace ColumnTable
