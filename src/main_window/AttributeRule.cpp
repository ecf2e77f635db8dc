/*
 * Turns ticked boxes into one attribute number and has FileAttributes write it to the file.
 */
#include "AttributeRule.h"

#include "FileAttributes.h"

namespace AttributeRule
{

// Each box has its own bit: read-only and archive give 1 | 32 = 33.
int sum(bool readOnly, bool hidden, bool system, bool archive)
{
    return (readOnly ? FileAttributes::ReadOnly : 0) | (hidden ? FileAttributes::Hidden : 0) |
           (system ? FileAttributes::System : 0) | (archive ? FileAttributes::Archive : 0);
}

bool chckset(const QString &path, int sum)
{
    if (path.isEmpty())
        return false;
    return FileAttributes::write(path, sum);
}

bool chckset(const QString &path, bool readOnly, bool hidden, bool system, bool archive)
{
    return chckset(path, sum(readOnly, hidden, system, archive));
}

} // namespace AttributeRule
