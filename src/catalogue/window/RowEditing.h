#pragma once
// The row editor's work on the shared record set, without the window: the texts of the 17 boxes
// (in box order, which is the order of the user fields: Titre ... Emphasis) read from the current
// row or written back to it, and the moves to the previous and next rows.

#include <QStringList>
#include <QVector>

class RecordSet;

namespace RowEditing
{

// The 17 texts of the current row in box order; 17 empty texts without a current row (a field
// without a value gives the empty text).
QStringList readRow(const RecordSet &records);
// 17 empty texts.
QStringList emptyRow();

// Writes the 17 texts into the current row (a field the store refuses keeps its value) and stores
// it; a field whose place in kept is true keeps its stored value. False when there is no current
// row (nothing written) or the file refused the row (the record set keeps what the file holds and
// says why).
bool applyRow(RecordSet &records, const QStringList &texts, const QVector<bool> &kept = {});

// "Précédent" / "Suivant": moves one row unless already before the first / after the last row.
// True when a row is current afterwards (the boxes are then filled from it).
bool movePrevious(RecordSet &records);
bool moveNext(RecordSet &records);

// A box shows a stored text whole up to its typing limit plus this many characters: a box never
// holds more than it could show (a text of 100 MB would take the window minutes to lay out).
constexpr int ShownMargin = 4096;
// What a box whose typing limit is typedLimit shows of text: the text itself, or its start, cut
// before a surrogate pair that would cross the end, when it is longer than that.
QString shownInBox(const QString &text, int typedLimit);
// The notice under the boxes when the stored texts of the fields named (in box order) are longer
// than their boxes show.
QString longerTextNotice(const QStringList &fieldNames);

} // namespace RowEditing
