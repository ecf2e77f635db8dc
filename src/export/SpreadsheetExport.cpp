#include "SpreadsheetExport.h"

#include "CatalogueFields.h"
#include "PackedRecord.h"
#include "RecordSet.h"
#include "SiblingFile.h"

#include <QFileInfo>

#include <xlsxwriter.h>

#include <cerrno>

#include <algorithm>
#include <chrono>
#include <future>
#include <string>
#include <string_view>

namespace SpreadsheetExport
{

namespace
{

bool fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

// The first `limit` characters of a UTF-8 text (whole characters only).
std::string_view firstCharacters(std::string_view text, int limit)
{
    size_t end = 0;
    for (int count = 0; end < text.size(); ++count) {
        if (count == limit)
            return text.substr(0, end);
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end; // continuation bytes of the same character
    }
    return text;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A spreadsheet program reads "_xHHHH_" in a cell's text as the character HHHH; the writer uses
// that form for control characters only. A text that holds such a sequence itself keeps it by
// writing its "_" as "_x005F_", as the spreadsheet programs do.
void protectEscapes(std::string &text)
{
    for (size_t at = text.find("_x"); at != std::string::npos; at = text.find("_x", at + 1)) {
        if (at + 7 > text.size() || text[at + 6] != '_' ||
            !std::all_of(text.begin() + long(at + 2), text.begin() + long(at + 6), isHexDigit))
            continue;
        text.insert(at + 1, "x005F_");
        at += 6;
    }
}

// An open workbook with its one sheet; closed (and written) by close(), or dropped unwritten.
class Workbook
{
public:
    explicit Workbook(const QByteArray &path)
    {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written: any number of them
        m_book = workbook_new_opt(path.constData(), &options);
        if (m_book)
            m_sheet = workbook_add_worksheet(m_book, sheetName().toUtf8().constData());
    }
    ~Workbook()
    {
        if (m_book) {
            // A workbook left unfinished is freed here; its file goes with the SiblingFile.
            workbook_close(m_book);
        }
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    bool isOpen() const { return m_sheet != nullptr; }

    // Writes a text cell; an empty text leaves the cell empty.
    bool writeText(int row, int column, std::string_view text)
    {
        if (text.empty())
            return true;
        if (text.size() > size_t(CellCharacterLimit)) // bytes: at least as many as characters
            text = firstCharacters(text, CellCharacterLimit);
        m_cell.assign(text.data(), text.size()); // libxlsxwriter takes NUL-terminated texts
        protectEscapes(m_cell);
        return worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), m_cell.c_str(), nullptr) ==
               LXW_NO_ERROR;
    }

    lxw_error close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        return workbook_close(book);
    }

private:
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    std::string m_cell;
};

// Closes the workbook (which writes the container), on a thread of its own while whileFinishing
// runs on this one.
lxw_error finish(Workbook &book, const WhileFinishing &whileFinishing)
{
    if (!whileFinishing)
        return book.close();
    std::future<lxw_error> closed = std::async(std::launch::async, [&book] { return book.close(); });
    do
        whileFinishing();
    while (closed.wait_for(std::chrono::milliseconds(16)) != std::future_status::ready);
    return closed.get();
}

} // namespace

QString doneText()
{
    return QStringLiteral("Exportation de la liste vers Excel términée");
}

QString sheetName()
{
    return QStringLiteral("Feuil1");
}

bool write(RecordSet &records, const QString &path, QString *reason, const RowDone &rowDone,
           const WhileFinishing &whileFinishing)
{
    if (!records.isOpen())
        return fail(reason, QStringLiteral("le catalogue n'est pas ouvert"));
    records.MoveFirst(); // stores a pending row first
    if (records.storedCount() > RowLimit)
        return fail(
            reason,
            QStringLiteral("une feuille de calcul ne peut pas contenir plus de %L1 lignes").arg(RowLimit));

    if (QFileInfo(path).isDir())
        return fail(reason, fileFailureText(EISDIR, path));
    SiblingFile file(path);
    if (!file.isMade())
        return fail(reason, fileFailureText(file.error(), path));
    const QString written = QStringLiteral("l'écriture de « %1 » a échoué (disque plein ?)").arg(path);
    {
        Workbook book(file.path());
        if (!book.isOpen())
            return fail(reason, written);
        // The count is read at every row: the record set may only shrink or grow between rows.
        for (int row = 0; row < records.storedCount(); ++row) {
            const PackedRecord &record = records.recordAt(row);
            for (int column = 0; column < CatalogueFields::UserCount; ++column) {
                if (!book.writeText(row, column, record.utf8(CatalogueFields::userFields[size_t(column)])))
                    return fail(reason, written);
            }
            if (rowDone)
                rowDone(row + 1);
        }
        if (finish(book, whileFinishing) != LXW_NO_ERROR)
            return fail(reason, written);
    }
    if (const int error = file.renameToTarget())
        return fail(reason, fileFailureText(error, path));
    records.setCurrentRow(records.RecordCount()); // past the last record
    return true;
}

} // namespace SpreadsheetExport
