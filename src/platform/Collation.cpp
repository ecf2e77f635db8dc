/*
 * Replaces a C locale, recognised by its language alone, with fr_FR.
 */
#include "Collation.h"

namespace Collation
{

QLocale localeFor(const QLocale &locale)
{
    return locale.language() == QLocale::C ? QLocale(QLocale::French, QLocale::France) : locale;
}

} // namespace Collation
