#include "Commands.h"

#include <QTextStream>

int cmdList(const QStringList &)
{
    QTextStream(stderr) << "trakola-cli list : pas encore disponible\n";
    return 2;
}
