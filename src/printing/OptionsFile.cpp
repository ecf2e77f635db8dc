/*
 * Turns the column widths into one line of quoted texts and back. Reading splits the start of the
 * file into texts and falls back to the whole default set when too few are found; a text that is
 * not a usable width is replaced later, one entry at a time, when numbers are asked for. Writing
 * checks every text first, because format() escapes nothing, and only then hands over the finished
 * bytes.
 */
#include "OptionsFile.h"

#include "ColumnTable.h"
#include "ProgramFolder.h"
#include "SmallFile.h"
#include "WholeFileWriter.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

QString OptionsFile::defaultPath()
{
    return ProgramFolder::file(QStringLiteral("Trakola.opt"));
}

QByteArray OptionsFile::format(const QStringList &texts)
{
    QByteArray line;
    for (int i = 0; i < texts.size(); ++i) {
        if (i)
            line += ',';
        line += '"' + texts.at(i).toLatin1() + '"';
    }
    line += "\r\n";
    return line;
}

bool OptionsFile::parse(const QByteArray &content, QStringList &fields)
{
    fields.clear();
    const qsizetype n = content.size();
    qsizetype p = 0;
    auto isLineEnd = [&](qsizetype at) { return content[at] == '\r' || content[at] == '\n'; };
    auto isBlank = [&](qsizetype at) { return content[at] == ' ' || content[at] == '\t'; };
    auto skipLineEnd = [&] { // CR LF, LF or CR
        if (content[p] == '\r' && p + 1 < n && content[p + 1] == '\n')
            ++p;
        ++p;
    };
    // Tells a missing field from an empty one at the end of the content: "1500", with its comma
    // gives two fields, the second empty, while "1500" alone gives one.
    bool afterComma = false; // a field is due: the last separator was a comma
    while (fields.size() < ColumnTable::Count) {
        while (p < n && isBlank(p))
            ++p;
        if (p >= n) {
            if (afterComma)
                fields << QString();
            break;
        }
        // A line end right after a comma is not a blank line: it goes on to the unquoted branch,
        // which takes no characters and yields the empty field that is due.
        if (!afterComma && isLineEnd(p)) {
            skipLineEnd(); // a blank line
            continue;
        }
        QByteArray field;
        if (content[p] == '"') {
            const qsizetype start = ++p;
            // A comma inside quotes belongs to the field; stopping at the line end keeps an
            // unclosed quote from swallowing the following lines.
            while (p < n && content[p] != '"' && !isLineEnd(p))
                ++p;
            field = content.mid(start, p - start);
            while (p < n && content[p] != ',' && !isLineEnd(p)) // the closing quote and what follows it
                ++p;
        } else {
            while (p < n && content[p] != ',' && !isLineEnd(p)) {
                if (content[p] != '"')
                    field += content[p];
                ++p;
            }
            while (!field.isEmpty() && (field.endsWith(' ') || field.endsWith('\t')))
                field.chop(1);
        }
        // Here p stands on a comma, on a line end or at the end; exactly one separator is
        // consumed, so the next pass starts on new content.
        afterComma = p < n && content[p] == ',';
        if (afterComma)
            ++p;
        else if (p < n)
            skipLineEnd();
        fields << QString::fromLatin1(field);
    }
    return fields.size() == ColumnTable::Count;
}

QStringList OptionsFile::readTexts(const QString &path, bool *fromFile)
{
    if (fromFile)
        *fromFile = false;
    // The file is one short line; anything far beyond it is not an options file.
    const std::optional<QByteArray> content = SmallFile::readStart(path, MaxFileBytes);
    QStringList fields;
    if (!content || !parse(*content, fields))
        return ColumnTable::defaultTexts();
    if (fromFile)
        *fromFile = true;
    return fields;
}

double OptionsFile::widthOf(const QString &text, int entry)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // "nan" and "inf" can convert successfully, hence the separate finite test. For entry 4, an
    // empty text or "-5" gives 700, "0" stays 0 and "12000" becomes 9999.
    if (!ok || !std::isfinite(value) || value < 0)
        return ColumnTable::column(entry).defaultWidth;
    // A width box holds four digits: nothing wider ever reaches a layout.
    return std::min(value, double(OptionsFile::MaxWidth));
}

std::array<double, ColumnTable::Count> OptionsFile::readWidths(const QString &path)
{
    const QStringList texts = readTexts(path);
    std::array<double, ColumnTable::Count> widths{};
    // Both outcomes of readTexts hold exactly Count texts, so the index stays in range.
    for (int entry = 1; entry <= ColumnTable::Count; ++entry)
        widths[size_t(entry - 1)] = widthOf(texts.at(entry - 1), entry);
    return widths;
}

bool OptionsFile::write(const QStringList &texts, const QString &path, QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (texts.size() != ColumnTable::Count)
        return fail(QStringLiteral("Il faut exactement %1 largeurs de colonnes.").arg(ColumnTable::Count));
    for (int i = 0; i < texts.size(); ++i) {
        const QString &t = texts.at(i);
        // A quote or line end would cut the field short when read back, and toLatin1() cannot keep
        // characters above 0xff. Commas may pass, since the quotes protect them.
        for (const QChar c : t)
            if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
                c.unicode() > 0xff)
                return fail(QStringLiteral("La largeur « %1 » (%2) ne peut pas être enregistrée.")
                                .arg(t, ColumnTable::label(i + 1)));
    }
    QString reason;
    if (!WholeFileWriter::replace(path, format(texts), &reason))
        return fail(
            QStringLiteral("Impossible d'écrire le fichier des options « %1 » : %2").arg(path, reason));
    return true;
}
