#include "Commands.h"

#include <QTextStream>

int cmdScan(const QStringList &)
{
    QTextStream(stderr) << "trakola-cli scan : pas encore disponible\n";
    return 2;
}
