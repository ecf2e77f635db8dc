/*
 * Turns the choice into a one-digit line and back, and into a title suffix.
 */
#include "ReadingChoice.h"

#include "SmallFile.h"
#include "WholeFileWriter.h"

namespace ReadingChoice
{

bool load(const QString &path)
{
    const std::optional<QByteArray> bytes = SmallFile::readStart(path, 16);
    // Trimming drops the line end save() writes: "1\n" gives true; "0\n", "10" or no bytes give
    // false.
    return bytes && bytes->trimmed() == "1";
}

bool save(const QString &path, bool complete, QString *reason)
{
    return WholeFileWriter::replace(path, complete ? QByteArray("1\n") : QByteArray("0\n"), reason);
}

QString windowTitle(const QString &ownTitle, bool complete)
{
    return complete ? ownTitle + QStringLiteral(" (lecture complète)") : ownTitle;
}

} // namespace ReadingChoice
