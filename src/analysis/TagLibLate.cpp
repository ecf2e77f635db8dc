/*
 * Gives TagLib's functions from the installed library, looked up at the first call.
 */
#include "TagLibCalls.h"

const TagLibCalls *tagLibCalls(QString *reason)
{
    return TagLibLibrary::openAt(TagLibLibrary::installedPath(), reason);
}
