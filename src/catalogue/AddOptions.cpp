#include "AddOptions.h"

QString storedName(const QString &fullPath, const QString &fileName, const AddOptions &options)
{
    QString name = options.CheminComplet ? fullPath : fileName;
    if (!options.AvecExtension && name.size() >= 4)
        name.chop(4);
    return name;
}
