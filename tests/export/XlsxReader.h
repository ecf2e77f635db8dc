#pragma once
// Reads an .xlsx file back, independently of the writer: the zip container (stored or deflated
// entries, through zlib), the workbook's sheet names, the shared strings and every cell of the first
// sheet as text (shared, inline and plain strings; the _xHHHH_ escapes of control characters
// undone). Only what the tests compare: no styles, no formulas.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class XlsxReader
{
public:
    explicit XlsxReader(const QString &path);

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QStringList sheetNames() const { return m_sheetNames; }
    // The cells of the first sheet: row -> column -> text (both from 0); an empty cell is absent.
    const QMap<int, QMap<int, QString>> &cells() const { return m_cells; }
    // The highest row that holds a cell, -1 when none does.
    int lastRow() const { return m_cells.isEmpty() ? -1 : m_cells.lastKey(); }
    // A cell's text; empty for an empty cell.
    QString cell(int row, int column) const { return m_cells.value(row).value(column); }

    // The names of the container's files.
    QStringList entryNames() const { return m_entries.keys(); }
    // One file of the container; null when it is missing or unreadable.
    QByteArray entry(const QString &name) const;

private:
    bool readDirectory();
    bool readSheets();
    bool readSharedStrings(QStringList &strings);
    bool readCells(const QString &sheetPath, const QStringList &shared);

    QByteArray m_zip;
    struct Entry {
        quint16 method = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 localHeader = 0;
    };
    QMap<QString, Entry> m_entries;
    QStringList m_sheetNames;
    QString m_firstSheetPath;
    QMap<int, QMap<int, QString>> m_cells;
    QString m_error;
};
