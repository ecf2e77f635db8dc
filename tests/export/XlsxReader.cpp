/*
 * Loads a whole .xlsx file into memory and turns the first sheet into a map from row and column to
 * text. The constructor runs the steps in a fixed order: the zip directory, the workbook with its
 * relations, the shared strings, then the cells. Each step uses what the one before it found, and
 * the first failure sets m_error and stops the chain. The XML parts are fetched through entry(),
 * which cuts them out of m_zip on demand, so those bytes stay in memory as long as the reader
 * does.
 */
#include "XlsxReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zlib.h>

namespace
{

// Zip numbers are stored low byte first. The uchar casts keep a byte of 0x80 or more from turning
// negative and spilling into the high half. The caller must have checked that both bytes exist.
quint16 u16(const QByteArray &b, qsizetype at)
{
    return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

quint32 u32(const QByteArray &b, qsizetype at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

// "AB12" -> column 27 (from 0) and row 11 (from 0).
bool cellPlace(const QString &reference, int &row, int &column)
{
    // Letters count in base 26 without a zero digit, A being 1: "AB" gives 1, then 1 * 26 + 2 =
    // 28, and the decrement below makes it 27.
    column = 0;
    int i = 0;
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
    bool ok = false;
    row = reference.mid(i).toInt(&ok) - 1;
    --column;
    // Both halves are required: "12" fails because no letter was read, "AB" because an empty
    // number does not convert.
    return ok && i > 0;
}

// Undoes the writer's _xHHHH_ escapes (a control character, or "_x" itself written as _x005F_).
QString unescaped(const QString &text)
{
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result;
    qsizetype from = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Matches never overlap, so "_x005F_x0041_" yields "_" for the first seven characters and
        // keeps "x0041_" as plain text, which gives back the literal "_x0041_".
        result += text.mid(from, m.capturedStart() - from);
        result += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        from = m.capturedEnd();
    }
    return result + text.mid(from);
}

// The text of an <si> or <is> element: every <t> inside it (rich runs included), joined.
QString stringItem(QXmlStreamReader &xml)
{
    // The name is remembered because the same loop serves both element kinds and must stop at the
    // matching end tag.
    const QString end = xml.name().toString();
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == end)
            break;
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
    }
    return unescaped(text);
}

} // namespace

XlsxReader::XlsxReader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("cannot open ") + path;
        return;
    }
    m_zip = file.readAll();
    QStringList shared;
    if (readDirectory() && readSheets() && readSharedStrings(shared))
        readCells(m_firstSheetPath, shared);
}

bool XlsxReader::readDirectory()
{
    // The end-of-directory record is the last thing in the file (before an optional comment).
    qsizetype end = m_zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    // The record takes 22 bytes without its comment, so the reads at offsets 10 and 16 stay inside
    // the file.
    if (end < 0 || end + 22 > m_zip.size()) {
        m_error = QStringLiteral("no zip directory");
        return false;
    }
    const int count = u16(m_zip, end + 10);
    qsizetype at = u32(m_zip, end + 16);
    for (int i = 0; i < count; ++i) {
        // An entry has 46 fixed bytes and begins with "PK\x01\x02", which reads as 0x02014b50 low
        // byte first.
        if (at + 46 > m_zip.size() || u32(m_zip, at) != 0x02014b50) {
            m_error = QStringLiteral("bad zip directory entry");
            return false;
        }
        Entry e;
        e.method = u16(m_zip, at + 10);
        e.compressedSize = u32(m_zip, at + 20);
        e.size = u32(m_zip, at + 24);
        const int nameLength = u16(m_zip, at + 28);
        const int extraLength = u16(m_zip, at + 30);
        const int commentLength = u16(m_zip, at + 32);
        e.localHeader = u32(m_zip, at + 42);
        m_entries.insert(QString::fromUtf8(m_zip.mid(at + 46, nameLength)), e);
        at += 46 + nameLength + extraLength + commentLength;
    }
    return true;
}

QByteArray XlsxReader::entry(const QString &name) const
{
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return {};
    const Entry &e = *it;
    const qsizetype local = e.localHeader;
    if (local + 30 > m_zip.size() || u32(m_zip, local) != 0x04034b50)
        return {};
    // The local header has its own name and extra lengths, which can differ from those in the
    // directory, so the data offset is computed from these. The sizes come from the directory.
    const qsizetype data = local + 30 + u16(m_zip, local + 26) + u16(m_zip, local + 28);
    const QByteArray packed = m_zip.mid(data, e.compressedSize);
    if (e.method == 0)
        return packed;
    if (e.method != 8)
        return {};
    QByteArray out(qsizetype(e.size), '\0');
    z_stream z = {};
    // Negative window bits select raw deflate data, since zip entries carry no zlib header or
    // checksum trailer.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    z.avail_in = uInt(packed.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // The output buffer has exactly the declared size, so a stream that is cut short, too long or
    // shorter than declared gives null.
    if (result != Z_STREAM_END || z.total_out != e.size)
        return {};
    // Callers take null for a missing part, so an entry that is really empty must come back as
    // empty but not null.
    return out.isEmpty() ? QByteArray("") : out;
}

bool XlsxReader::readSheets()
{
    const QByteArray workbook = entry(QStringLiteral("xl/workbook.xml"));
    const QByteArray relations = entry(QStringLiteral("xl/_rels/workbook.xml.rels"));
    if (workbook.isNull() || relations.isNull()) {
        m_error = QStringLiteral("no workbook");
        return false;
    }
    QString firstId;
    QXmlStreamReader xml(workbook);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("sheet")) {
            m_sheetNames << xml.attributes().value(QLatin1String("name")).toString();
            if (firstId.isEmpty())
                firstId = xml.attributes().value(QLatin1String("r:id")).toString();
        }
    }
    QXmlStreamReader rels(relations);
    while (!rels.atEnd()) {
        if (rels.readNext() == QXmlStreamReader::StartElement &&
            rels.name() == QLatin1String("Relationship") &&
            rels.attributes().value(QLatin1String("Id")) == firstId) {
            const QString target = rels.attributes().value(QLatin1String("Target")).toString();
            // A relative target such as "worksheets/sheet1.xml" is resolved against "xl/"; an
            // absolute one only loses its leading slash, as entry names have none.
            m_firstSheetPath =
                target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
        }
    }
    if (xml.hasError() || rels.hasError() || m_firstSheetPath.isEmpty()) {
        m_error = QStringLiteral("no first sheet");
        return false;
    }
    return true;
}

bool XlsxReader::readSharedStrings(QStringList &strings)
{
    const QByteArray data = entry(QStringLiteral("xl/sharedStrings.xml"));
    if (data.isNull())
        return true; // a workbook without shared strings
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings << stringItem(xml);
    }
    if (xml.hasError()) {
        m_error = QStringLiteral("bad shared strings: ") + xml.errorString();
        return false;
    }
    return true;
}

bool XlsxReader::readCells(const QString &sheetPath, const QStringList &shared)
{
    const QByteArray data = entry(sheetPath);
    if (data.isNull()) {
        m_error = QStringLiteral("no sheet ") + sheetPath;
        return false;
    }
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("c"))
            continue;
        int row = 0, column = 0;
        if (!cellPlace(xml.attributes().value(QLatin1String("r")).toString(), row, column)) {
            m_error = QStringLiteral("cell without a place");
            return false;
        }
        const QString type = xml.attributes().value(QLatin1String("t")).toString();
        QString text;
        // Each branch consumes its child up to the end tag; otherwise this loop would descend into
        // the child instead of ending at the cell's own end.
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("v")) {
                const QString v = xml.readElementText();
                // For type "s" the value is an index into the shared strings; an index outside the
                // list gives an empty text.
                text = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
            } else if (xml.name() == QLatin1String("is")) {
                text = stringItem(xml);
            } else {
                xml.skipCurrentElement();
            }
        }
        // Cells without text stay out of the map, so lastRow() does not count a row that has only
        // such cells.
        if (!text.isEmpty())
            m_cells[row][column] = text;
    }
    if (xml.hasError()) {
        m_error = QStringLiteral("bad sheet: ") + xml.errorString();
        return false;
    }
    return true;
}
