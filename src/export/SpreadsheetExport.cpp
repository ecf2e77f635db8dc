#include "SpreadsheetExport.h"

#include "CatalogueFields.h"
#include "GuardedFile.h"
#include "LateLibrary.h"
#include "PackedRecord.h"
#include "RecordSet.h"
#include "RecordStream.h"
#include "SiblingFile.h"

#include <QLocale>

#include <unzip.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <fcntl.h>
#include <locale.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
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

// A cell's text for a field's stored bytes, as a spreadsheet program reads it back:
// - at most CellCharacterLimit UTF-16 units (the limit readers count in), cut before a character
//   that would cross it, so never inside a surrogate pair;
// - bytes that are not UTF-8 (a row stored by another program) as U+FFFD;
// - control characters other than tab, line feed and carriage return, and U+FFFE and U+FFFF, in
//   the "_xHHHH_" form the readers decode;
// - every "_x" of the text itself with its "_" written "_x005F_": readers decode "_x" followed by
//   hexadecimal digits (LibreOffice even a short "_x00_"), so a stored text that looks like an
//   escape would otherwise come back as another character.
// True when the text was cut.
bool cellText(std::string_view stored, std::string &out)
{
    out.clear();
    const auto plain = [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x80 && u != '_';
    };
    if (stored.size() <= size_t(CellCharacterLimit) && std::all_of(stored.begin(), stored.end(), plain)) {
        out.assign(stored.data(), stored.size());
        return false;
    }
    out.reserve(std::min(stored.size(), size_t(4 * CellCharacterLimit)) + 16);
    int units = 0;
    for (size_t at = 0; at < stored.size();) {
        const unsigned char c = static_cast<unsigned char>(stored[at]);
        unsigned code = c;
        int length = 1;
        bool stray = false;
        if (c >= 0x80) {
            length = utf8Character(stored, at, code);
            stray = length == 0;
            if (stray) {
                code = 0xFFFD;
                length = 1;
            }
        }
        const int width = code >= 0x10000 ? 2 : 1;
        if (units + width > CellCharacterLimit)
            return true;
        units += width;
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') ||
                (c == '_' && at + 1 < stored.size() && stored[at + 1] == 'x'))
                appendEscape(out, c);
            else
                out += char(c);
        } else if (stray) {
            out += "\xEF\xBF\xBD"; // U+FFFD for the stray byte
        } else if (code == 0xFFFE || code == 0xFFFF) {
            appendEscape(out, code);
        } else {
            out.append(stored, at, size_t(length));
        }
        at += size_t(length);
    }
    return false;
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

// The folder a file is written in, as the system takes it.
QByteArray folderOf(const QByteArray &file)
{
    const qsizetype slash = file.lastIndexOf('/');
    return slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/") : file.left(slash);
}

// Why `bytes` more bytes cannot be written to a file in `folder` (ENOSPC, EFBIG), 0 when they can:
// the room left on its disk and the process's file-size limit.
int roomProblem(const QByteArray &folder, qint64 bytes)
{
    struct rlimit limit {
    };
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        rlim_t(bytes) > limit.rlim_cur)
        return EFBIG;
    struct statvfs disk {
    };
    if (::statvfs(folder.constData(), &disk) == 0 && qint64(disk.f_bavail) * qint64(disk.f_frsize) < bytes)
        return ENOSPC;
    return 0;
}

// Room kept for the workbook's small parts (styles, theme, ...) and the sheet's own start and end.
constexpr qint64 SmallPartsRoom = qint64(256) * 1024;

// An open workbook with its one sheet; closed (and written) by close(), or dropped unwritten.
//
// The library keeps the sheet's rows in a temporary file of its own (in the destination's folder,
// so that one disk holds everything the export writes), copies it into a second one at the close
// and packs that one into the container; it checks its writes to the container but not those to
// its temporary files. So the rows' file is watched here (its error flag after each row, a flush
// before the close), the copy is given room and a size limit it fits in before it starts, and
// the container's sheet is checked after the close to hold at least every byte of the rows.
// The functions of libxlsxwriter and of the zip reader it is built on (minizip), found at the first
// export: a run that exports nothing neither loads them nor the libraries behind them (libcrypto).
// Each has the library's own name and type.
struct Xlsx {
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::lxw_worksheet_write_single_row) lxw_worksheet_write_single_row = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;
    decltype(&::lxw_workbook_free) lxw_workbook_free = nullptr;
    decltype(&::unzOpen64) unzOpen64 = nullptr;
    decltype(&::unzLocateFile) unzLocateFile = nullptr;
    decltype(&::unzGetCurrentFileInfo64) unzGetCurrentFileInfo64 = nullptr;
    decltype(&::unzClose) unzClose = nullptr;
};

// The functions, or null with the French reason when the library cannot be loaded.
const Xlsx *xlsx(QString *reason)
{
    static LateLibrary library(TRAKOLA_XLSXWRITER_SONAME);
    static Xlsx functions;
    static QString failure;
    static const bool found = [] {
        Xlsx &f = functions;
        return library.find("workbook_new_opt", f.workbook_new_opt, &failure) &&
               library.find("workbook_add_worksheet", f.workbook_add_worksheet, &failure) &&
               library.find("worksheet_write_string", f.worksheet_write_string, &failure) &&
               library.find("lxw_worksheet_write_single_row", f.lxw_worksheet_write_single_row, &failure) &&
               library.find("workbook_close", f.workbook_close, &failure) &&
               library.find("lxw_workbook_free", f.lxw_workbook_free, &failure) &&
               library.find("unzOpen64", f.unzOpen64, &failure) &&
               library.find("unzLocateFile", f.unzLocateFile, &failure) &&
               library.find("unzGetCurrentFileInfo64", f.unzGetCurrentFileInfo64, &failure) &&
               library.find("unzClose", f.unzClose, &failure);
    }();
    if (!found) {
        fail(reason, failure);
        return nullptr;
    }
    return &functions;
}

class Workbook
{
public:
    Workbook(const Xlsx &lxw, const QByteArray &path)
        : m_lxw(lxw), m_folder(folderOf(path)), m_scratch(m_folder)
    {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written: any number of them
        // The library's temporary files, on the destination's disk, in a folder of their own: one the
        // library has made and not yet removed when the process is ended by a signal goes with it.
        m_tmpdir = m_scratch.isMade() ? m_scratch.path() : m_folder; // held as long as the workbook
        options.tmpdir = m_tmpdir.data();
        const CNumbers numbers;
        const QuietStandardError quiet;
        m_book = m_lxw.workbook_new_opt(path.constData(), &options);
        if (m_book)
            m_sheet = m_lxw.workbook_add_worksheet(m_book, sheetName().toUtf8().constData());
        if (m_sheet && !m_sheet->optimize_tmpfile)
            m_sheet = nullptr; // no file for the rows could be made
    }
    ~Workbook()
    {
        // A workbook left unfinished is freed unwritten; its file goes with the GuardedFile.
        if (m_book)
            drop(m_book);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    bool isOpen() const { return m_sheet != nullptr; }

    // Writes a text cell; an empty text leaves the cell empty. False when the library refused it
    // or a write to the rows' file failed (error() then says why, when the system said).
    bool writeText(int row, int column, const std::string &text)
    {
        if (text.empty())
            return true;
        const CNumbers numbers;
        errno = 0;
        const lxw_error written =
            m_lxw.worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), text.c_str(), nullptr);
        return written == LXW_NO_ERROR && rowsFileSound();
    }

    // Writes the last row out and makes sure that every row is in the rows' file, with room for
    // the library's copy of it; then closes the workbook, which writes the container.
    lxw_error close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        const CNumbers numbers;
        const QuietStandardError quiet;
        errno = 0;
        if (m_sheet->optimize_row)
            m_lxw.lxw_worksheet_write_single_row(m_sheet);
        if (std::fflush(m_sheet->optimize_tmpfile) != 0 || !rowsFileSound())
            return abandon(book);
        m_rowBytes = ::ftello(m_sheet->optimize_tmpfile);
        if (m_rowBytes < 0)
            return abandon(book, errno);
        if (const int problem = roomProblem(m_folder, m_rowBytes + SmallPartsRoom))
            return abandon(book, problem);
        errno = 0;
        const lxw_error closed = m_lxw.workbook_close(book);
        if (closed != LXW_NO_ERROR)
            m_error = errno; // why the library's last write failed, when it did
        return closed;
    }
    // Whether the container's sheet holds at least every byte of the rows (a failed write to the
    // library's copy of them leaves it shorter).
    bool holdsEveryRow(const QByteArray &path) const
    {
        const unzFile zip = m_lxw.unzOpen64(path.constData());
        if (!zip)
            return false;
        unz_file_info64 info = {};
        const bool found =
            m_lxw.unzLocateFile(zip, "xl/worksheets/sheet1.xml", 1) == UNZ_OK &&
            m_lxw.unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK;
        m_lxw.unzClose(zip);
        return found && qint64(info.uncompressed_size) >= m_rowBytes;
    }
    // The errno of the failed write, 0 when none is known.
    int error() const { return m_error; }

private:
    bool rowsFileSound()
    {
        if (!std::ferror(m_sheet->optimize_tmpfile))
            return true;
        if (m_error == 0)
            m_error = errno != 0 ? errno : roomProblem(m_folder, SmallPartsRoom);
        return false;
    }
    // Frees the workbook without writing the container, the rows' file closed (and so gone).
    void drop(lxw_workbook *book)
    {
        if (m_sheet && m_sheet->optimize_tmpfile) {
            std::fclose(m_sheet->optimize_tmpfile);
            m_sheet->optimize_tmpfile = nullptr;
            m_sheet->file = nullptr;
        }
        m_lxw.lxw_workbook_free(book);
    }
    lxw_error abandon(lxw_workbook *book, int error = 0)
    {
        if (m_error == 0)
            m_error = error;
        drop(book);
        return LXW_ERROR_CREATING_TMPFILE;
    }

    const Xlsx &m_lxw;
    QByteArray m_folder;
    ScratchFolder m_scratch;
    QByteArray m_tmpdir;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    int m_error = 0;
    qint64 m_rowBytes = -1;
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

QString cutRowsText(const std::vector<CutRow> &rows)
{
    if (rows.empty())
        return QString();
    const QLocale french(QLocale::French, QLocale::France);
    QStringList shown;
    for (size_t i = 0; i < rows.size() && i < CutRowsShown; ++i)
        shown << QStringLiteral("ligne %1 (%2)")
                     .arg(french.toString(rows[i].row), rows[i].fields.join(QStringLiteral(", ")));
    QString text = QStringLiteral("Textes plus longs qu'une cellule, coupés à %1 caractères : ")
                       .arg(french.toString(CellCharacterLimit)) +
                   shown.join(QStringLiteral(", "));
    const qsizetype others = qsizetype(rows.size()) - shown.size();
    if (others == 1)
        text += QStringLiteral(" et une autre ligne");
    else if (others > 1)
        text += QStringLiteral(" et %1 autres lignes").arg(french.toString(others));
    return text + QLatin1Char('.');
}

bool write(RecordStream &rows, const QString &path, QString *reason, const RowDone &rowDone,
           const WhileFinishing &whileFinishing, std::vector<CutRow> *cutRows)
{
    if (cutRows)
        cutRows->clear();
    if (rows.size() > RowLimit)
        return fail(
            reason,
            QStringLiteral("une feuille de calcul ne peut pas contenir plus de %L1 lignes").arg(RowLimit));
    const Xlsx *lxw = xlsx(reason);
    if (!lxw)
        return false;

    GuardedFile file(path, rows.cataloguePath());
    if (!file.isReady())
        return fail(reason, file.failure());
    const auto writeFailure = [&path](int error) {
        return isDiskRefusal(error)
                   ? fileFailureText(error, path)
                   : QStringLiteral("l'écriture de « %1 » a échoué (disque plein ?)").arg(path);
    };
    {
        Workbook book(*lxw, file.siblingPath());
        if (!book.isOpen())
            return fail(reason, writeFailure(book.error()));
        std::string cell;
        int row = 0;
        for (const PackedRecord *record = rows.next(); record; record = rows.next(), ++row) {
            CutRow cut;
            for (int column = 0; column < CatalogueFields::UserCount; ++column) {
                if (cellText(record->utf8(CatalogueFields::userFields[size_t(column)]), cell))
                    cut.fields << CatalogueFields::userNames().at(column);
                if (!book.writeText(row, column, cell))
                    return fail(reason, writeFailure(book.error()));
            }
            if (cutRows && !cut.fields.isEmpty()) {
                cut.row = row + 1;
                cutRows->push_back(std::move(cut));
            }
            if (rowDone)
                rowDone(row + 1);
        }
        if (rows.failed())
            return fail(reason, rows.errorText());
        if (finish(book, whileFinishing) != LXW_NO_ERROR || !book.holdsEveryRow(file.siblingPath()))
            return fail(reason, writeFailure(book.error()));
    }
    if (!file.commit())
        return fail(reason, file.failure());
    return true;
}

bool write(RecordSet &records, const QString &path, QString *reason, const RowDone &rowDone,
           const WhileFinishing &whileFinishing, std::vector<CutRow> *cutRows)
{
    if (!records.isOpen())
        return fail(reason, QStringLiteral("le catalogue n'est pas ouvert"));
    records.MoveFirst(); // stores a pending row first
    RecordSetStream rows(records);
    if (!write(rows, path, reason, rowDone, whileFinishing, cutRows))
        return false;
    records.setCurrentRow(records.RecordCount()); // past the last record
    return true;
}

} // namespace SpreadsheetExport
