#include "SpreadsheetExport.h"

#include "CatalogueFields.h"
#include "PackedRecord.h"
#include "RecordSet.h"
#include "RecordStream.h"
#include "GuardedFile.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <locale.h>
#include <unistd.h>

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

void appendEscape(std::string &out, unsigned code)
{
    static const char hex[] = "0123456789ABCDEF";
    out += "_x";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hex[(code >> shift) & 0xF];
    out += '_';
}

// The length of the well-formed UTF-8 character at text[at] and its code point; 0 when the bytes
// there are not one (a stray byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
int utf8Character(std::string_view text, size_t at, unsigned &code)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || at + size_t(length) > text.size())
        return 0;
    code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        if ((byte(at + size_t(i)) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + size_t(i)) & 0x3F);
    }
    static const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// A cell's text with nothing an XML file may not hold: bytes that are not UTF-8 (a row stored by
// another program) become U+FFFD; control characters other than tab, line feed and carriage return,
// and U+FFFE and U+FFFF, take the "_xHHHH_" form that spreadsheet programs read back.
void keepXmlCharacters(std::string &text)
{
    const auto clean = [](unsigned char c) { return c >= 0x20 && c < 0x80; };
    if (std::all_of(text.begin(), text.end(), [&](char c) { return clean(static_cast<unsigned char>(c)); }))
        return;
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t at = 0; at < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
                appendEscape(out, c);
            else
                out += char(c);
            ++at;
            continue;
        }
        unsigned code = 0;
        const int length = utf8Character(text, at, code);
        if (length == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD for the stray byte
            ++at;
        } else {
            if (code == 0xFFFE || code == 0xFFFF)
                appendEscape(out, code);
            else
                out.append(text, at, size_t(length));
            at += size_t(length);
        }
    }
    text.swap(out);
}

// libxlsxwriter writes its decimals (page margins...) with the C library, which follows the
// number locale: under a French one "0,7" would make the sheet unreadable. Every call into the
// library runs inside one of these, on its own thread, with the C library's numbers.
class CNumbers
{
public:
    CNumbers() : m_previous(::uselocale(numbers())) {}
    ~CNumbers() { ::uselocale(m_previous); }
    CNumbers(const CNumbers &) = delete;
    CNumbers &operator=(const CNumbers &) = delete;

private:
    static locale_t numbers()
    {
        static const locale_t c = [] {
            const locale_t base = ::duplocale(LC_GLOBAL_LOCALE);
            const locale_t made = base ? ::newlocale(LC_NUMERIC_MASK, "C", base) : locale_t(nullptr);
            if (!made && base)
                ::freelocale(base);
            return made ? made : LC_GLOBAL_LOCALE;
        }();
        return c;
    }
    locale_t m_previous;
};

// libxlsxwriter tells of its failures on the standard error in English ("[ERROR][packager.c...");
// the program says them in French itself. While one of these lives, the standard error goes
// nowhere (for the whole process: the program's own threads write nothing there meanwhile).
class QuietStandardError
{
public:
    QuietStandardError()
    {
        std::fflush(stderr);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        m_saved = nowhere >= 0 ? ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3) : -1;
        if (m_saved >= 0)
            ::dup2(nowhere, STDERR_FILENO);
        if (nowhere >= 0)
            ::close(nowhere);
    }
    ~QuietStandardError()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int m_saved = -1;
};

// A write the disk itself refused (full, over a size limit, failing).
bool isDiskRefusal(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG || error == EIO;
}

// An open workbook with its one sheet; closed (and written) by close(), or dropped unwritten.
class Workbook
{
public:
    explicit Workbook(const QByteArray &path)
    {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written: any number of them
        const CNumbers numbers;
        const QuietStandardError quiet;
        m_book = workbook_new_opt(path.constData(), &options);
        if (m_book)
            m_sheet = workbook_add_worksheet(m_book, sheetName().toUtf8().constData());
    }
    ~Workbook()
    {
        if (m_book) {
            // A workbook left unfinished is freed here; its file goes with the GuardedFile.
            const CNumbers numbers;
            const QuietStandardError quiet;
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
        keepXmlCharacters(m_cell);
        const CNumbers numbers;
        return worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), m_cell.c_str(), nullptr) ==
               LXW_NO_ERROR;
    }

    lxw_error close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        const CNumbers numbers;
        const QuietStandardError quiet;
        errno = 0;
        const lxw_error closed = workbook_close(book);
        m_closeErrno = errno; // why the library's last write failed, when it did
        return closed;
    }
    int closeErrno() const { return m_closeErrno; }

private:
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    std::string m_cell;
    int m_closeErrno = 0;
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

bool write(RecordStream &rows, const QString &path, QString *reason, const RowDone &rowDone,
           const WhileFinishing &whileFinishing)
{
    if (rows.size() > RowLimit)
        return fail(
            reason,
            QStringLiteral("une feuille de calcul ne peut pas contenir plus de %L1 lignes").arg(RowLimit));

    GuardedFile file(path, rows.cataloguePath());
    if (!file.isReady())
        return fail(reason, file.failure());
    const QString written = QStringLiteral("l'écriture de « %1 » a échoué (disque plein ?)").arg(path);
    {
        Workbook book(file.siblingPath());
        if (!book.isOpen())
            return fail(reason, written);
        int row = 0;
        for (const PackedRecord *record = rows.next(); record; record = rows.next(), ++row) {
            for (int column = 0; column < CatalogueFields::UserCount; ++column) {
                if (!book.writeText(row, column, record->utf8(CatalogueFields::userFields[size_t(column)])))
                    return fail(reason, written);
            }
            if (rowDone)
                rowDone(row + 1);
        }
        if (rows.failed())
            return fail(reason, rows.errorText());
        if (finish(book, whileFinishing) != LXW_NO_ERROR)
            return fail(reason, isDiskRefusal(book.closeErrno()) ? fileFailureText(book.closeErrno(), path) : written);
    }
    if (!file.commit())
        return fail(reason, file.failure());
    return true;
}

bool write(RecordSet &records, const QString &path, QString *reason, const RowDone &rowDone,
           const WhileFinishing &whileFinishing)
{
    if (!records.isOpen())
        return fail(reason, QStringLiteral("le catalogue n'est pas ouvert"));
    records.MoveFirst(); // stores a pending row first
    RecordSetStream rows(records);
    if (!write(rows, path, reason, rowDone, whileFinishing))
        return false;
    records.setCurrentRow(records.RecordCount()); // past the last record
    return true;
}

} // namespace SpreadsheetExport
