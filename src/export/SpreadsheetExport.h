#pragma once
// The catalogue as a spreadsheet: an .xlsx file (written with libxlsxwriter) whose one sheet
// "Feuil1" holds one row per record, in the record set's present order, without a header row.
// Columns A to Q hold the 17 user fields in their list order (Titre ... Emphasis); every cell is
// the field's text as stored, and a NULL or empty field leaves its cell empty. No formats, widths
// or titles.
//
// The file is written beside its final name and takes that name only once it is whole: a failed
// export leaves nothing behind and an existing file as it was.

#include <QString>

#include <functional>

class RecordSet;
class RecordStream;

namespace SpreadsheetExport
{

// The message that ends an export: "Exportation de la liste vers Excel términée".
QString doneText();
// The sheet's name.
QString sheetName();
// A cell holds at most this many characters; a longer text is cut there.
constexpr int CellCharacterLimit = 32767;
// Rows a sheet can hold.
constexpr int RowLimit = 1048576;

// Called after each row written, with the number of rows written so far.
using RowDone = std::function<void(int rows)>;

// Called on the caller's thread while the finished sheet is packed into the .xlsx container (the
// longer part of a large export), which then runs on a thread of its own touching nothing but the
// workbook: at once, then every 16 ms until the file is written. Without it the caller's thread packs.
using WhileFinishing = std::function<void()>;

// Writes every row the stream gives, in its order, to `path` (replacing a file there). False with a
// French reason when the file could not be written or a row could not be read.
bool write(RecordStream &rows, const QString &path, QString *reason = nullptr, const RowDone &rowDone = {},
           const WhileFinishing &whileFinishing = {});
// Writes every record of the open record set to `path` (replacing a file there): the record set
// goes to its first record, and ends past its last. False with a French reason when the file could
// not be written (the record set then stays on its first record).
bool write(RecordSet &records, const QString &path, QString *reason = nullptr, const RowDone &rowDone = {},
           const WhileFinishing &whileFinishing = {});

} // namespace SpreadsheetExport
