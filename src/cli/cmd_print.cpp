// trakola-cli print: runs trakola-cli-print with the same arguments (it paints the report with Qt Gui,
// which the other commands do without).
#include "Commands.h"

#include "HelperProgram.h"

int cmdPrint(const QStringList &args, StdoutWriter &)
{
    return HelperProgram::run(QStringLiteral("trakola-cli-print"), args); // nothing is written before
}
