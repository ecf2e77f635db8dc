#include "Commands.h"

#include <QTextStream>

int cmdSearch(const QStringList &)
{
    QTextStream(stderr) << "trakola-cli search : pas encore disponible\n";
    return 2;
}
