#include "AddOptions.h"

#include "PathCodec.h"

QString storedName(const QString &fullPath, const QString &fileName, const AddOptions &options)
{
    // Stored as text: bytes of a name that are not UTF-8 are stored as U+FFFD.
    QString name = PathCodec::displayed(options.CheminComplet ? fullPath : fileName);
    if (!options.AvecExtension && name.size() >= 4)
        name.chop(4);
    return name;
}
