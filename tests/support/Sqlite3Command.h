#pragma once
// A statement run by the sqlite3 command: a reader (and a schema writer) of a catalogue file that is
// independent of the program. The output is trimmed; "<timeout>" when the command hangs.

#include <QByteArray>
#include <QProcess>
#include <QString>

inline QByteArray sql(const QString &file, const QString &statement)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, statement});
    if (!p.waitForFinished(60000))
        return "<timeout>";
    return p.readAllStandardOutput().trimmed();
}
