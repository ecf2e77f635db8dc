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
#include <QStringList>

#include <functional>
#include <vector>

class RecordSet;
class RecordStream;

namespace SpreadsheetExport
{

// The message that ends an export: "Exportation de la liste vers Excel términée".
QString doneText();
// The sheet's name.
QString sheetName();
// A cell holds at most this many characters, counted in UTF-16 units as spreadsheet programs
// count them (a character beyond the basic plane, an emoji, counts two); a longer text is cut
// before the character that would cross it.
constexpr int CellCharacterLimit = 32767;
// Rows a sheet can hold.
constexpr int RowLimit = 1048576;

// Called after each row written, with the number of rows written so far.
using RowDone = std::function<void(int rows)>;

// Called on the caller's thread while the finished sheet is packed into the .xlsx container (the
// longer part of a large export), which then runs on a thread of its own touching nothing but the
// workbook: at once, then every 16 ms until the file is written. Without it the caller's thread packs.
using WhileFinishing = std::function<void()>;

// A row some of whose texts were cut to the cell's limit: its row in the sheet (from 1) and the
// names of the fields cut.
struct CutRow {
    int row = 0;
    QStringList fields;
};
// Rows cutRowsText names; the others are counted.
constexpr size_t CutRowsShown = 20;
// What the export says of the rows it cut (empty when none): "Textes plus longs qu'une cellule,
// coupés à 32 767 caractères : ligne 3 (Commentaire), ligne 9 (Titre, Album)."
QString cutRowsText(const std::vector<CutRow> &rows);

// Writes every row the stream gives, in its order, to `path` (replacing a file there). False with a
// French reason when the file could not be written or a row could not be read. cutRows, when
// given, receives the rows whose texts were cut.
bool write(RecordStream &rows, const QString &path, QString *reason = nullptr, const RowDone &rowDone = {},
           const WhileFinishing &whileFinishing = {}, std::vector<CutRow> *cutRows = nullptr);
// Writes every record of the open record set to `path` (replacing a file there): the record set
// goes to its first record, and ends past its last. False with a French reason when the file could
// not be written (the record set then stays on its first record). cutRows as above.
bool write(RecordSet &records, const QString &path, QString *reason = nullptr, const RowDone &rowDone = {},
           const WhileFinishing &whileFinishing = {}, std::vector<CutRow> *cutRows = nullptr);

} // namespace SpreadsheetExport
