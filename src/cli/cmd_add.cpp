#include "Commands.h"

#include <QTextStream>

int cmdAdd(const QStringList &)
{
    QTextStream(stderr) << "trakola-cli add : pas encore disponible\n";
    return 2;
}
