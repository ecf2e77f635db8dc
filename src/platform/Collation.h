#pragma once
// The locale whose collation orders texts (file names, catalogue columns). A real locale keeps its
// own; the C/POSIX locale (containers, minimal systems) has none and would order by code point
// ("Émile" after "zoé"): a French program then follows French collation.

#include <QLocale>

namespace Collation
{

QLocale localeFor(const QLocale &locale = QLocale());

} // namespace Collation
