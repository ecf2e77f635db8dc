#pragma once
// Empties the system's page cache (as root: sync, then 1 into /proc/sys/vm/drop_caches), so that
// the next reads of the corpus come from the device. False, with the reason, when the system
// refuses. Mapped pages (the program's own code) stay.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <unistd.h>

inline bool dropPageCache(QString *why)
{
    ::sync();
    QFile control(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (!control.open(QIODevice::WriteOnly) || control.write("1\n") != 2 || !control.flush()) {
        if (why)
            *why = control.errorString();
        return false;
    }
    return true;
}
