#include "Commands.h"

#include <QTextStream>

int cmdInfo(const QStringList &)
{
    QTextStream(stderr) << "trakola-cli info : pas encore disponible\n";
    return 2;
}
