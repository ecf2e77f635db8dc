#pragma once
// The 17 fields offered by the search engine (cmbColonne), in their list order. Frames and Taux
// are not offered; Compteur is never a search field.

#include <QStringList>

namespace SearchFields {

const QStringList &names();
// True only for one of the 17 names exactly as listed; any other text is refused.
bool isSearchField(const QString &name);

} // namespace SearchFields
