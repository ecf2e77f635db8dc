#pragma once
// Trakola.opt in the program folder: the 17 column widths (twips) as one line of quoted values
// separated by commas, ending with CR LF ("1500","1500",...,"800" is 112 bytes with the defaults).
//
// A missing, unreadable or short file (fewer than 17 fields) gives the default widths of the column
// table to every reader. Readers that need a number use the entry's default for a field that is not
// one (an empty field included).

#include "ColumnTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

class OptionsFile
{
public:
    static QString defaultPath();
    // How much of the file a reader looks at: one line of 17 widths needs far less. Only a regular
    // file is read (a FIFO in its place never makes a reader wait).
    static constexpr qint64 MaxFileBytes = qint64(64) * 1024;

    // The 17 fields as texts, as they stand in the file, or the default texts; fromFile (optional)
    // tells which.
    static QStringList readTexts(const QString &path = defaultPath(), bool *fromFile = nullptr);
    // The 17 widths as numbers (twips), each field that is not a number replaced by its default.
    static std::array<double, ColumnTable::Count> readWidths(const QString &path = defaultPath());
    // One field as a width: a non-negative decimal number, otherwise the entry's default; kept at
    // most MaxWidth (the four digits of a width box), so 1e308 or a 20-digit number never reaches a
    // layout computation.
    static constexpr int MaxWidth = 9999;
    static double widthOf(const QString &text, int entry);

    // Replaces the whole file with the 17 texts (written all at once or not at all). False, with a
    // French message, when a text cannot stand in the file (a double quote, a line end, a character
    // outside 8-bit text) or the file cannot be written.
    static bool write(const QStringList &texts, const QString &path = defaultPath(),
                      QString *error = nullptr);

    // The file's content for 17 texts (no check).
    static QByteArray format(const QStringList &texts);
    // The reading rule: fields separated by commas or line ends (CR LF, LF or CR), blanks (spaces,
    // tabs) before a field skipped; whatever follows the 17th field is ignored. False when fewer
    // than 17 fields are found.
    // - A quoted field runs to the next quote, or to the line end when its quote is not closed on
    //   its line; what stands between the closing quote and the next separator is dropped.
    // - An unquoted field runs to the next comma or line end, without its trailing blanks and
    //   without any double quote it holds.
    //   So every field read can be written back.
    // - A comma always ends a field and announces another: a comma before a line end or at the end
    //   of the file gives an empty field, as does a comma right after a comma.
    // - A blank line (or one of blanks only) ends no field: it is skipped, wherever it stands.
    static bool parse(const QByteArray &content, QStringList &fields);
};
