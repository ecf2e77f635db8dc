#include "Trash.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace Trash {

bool moveToTrash(const QString &path)
{
    // The user's trash must exist first: when Qt cannot make it (a data folder that does not exist
    // yet, or cannot be made), it moves the file into a "files" folder of the current folder
    // instead of refusing. Made here, a trash that cannot be made refuses the move.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty() || !QDir().mkpath(dataHome + QStringLiteral("/Trash")))
        return false;
    return QFile::moveToTrash(path);
}

} // namespace Trash
