#pragma once
// The attribute rule of the "Attributs" check boxes (chckset): the sum of the ticked boxes is written
// as the current file's attributes.

#include <QString>

namespace AttributeRule
{

// Read-only 1, hidden 2, system 4, archive 32.
int sum(bool readOnly, bool hidden, bool system, bool archive);

// Sets the attributes of the file at path to exactly this sum. False when there is no current file
// (empty path) or the file cannot be changed; the file is then unchanged. Nothing is shown.
bool chckset(const QString &path, int sum);
bool chckset(const QString &path, bool readOnly, bool hidden, bool system, bool archive);

} // namespace AttributeRule
