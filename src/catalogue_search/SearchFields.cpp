#include "SearchFields.h"

#include "CatalogueFields.h"

namespace SearchFields {

const QStringList &names()
{
    // The catalogue's fields in their order, less the key and the two fields the program never fills.
    static const QStringList list = [] {
        QStringList fields = CatalogueFields::names();
        for (int position : {CatalogueFields::Taux, CatalogueFields::Frames, CatalogueFields::Compteur})
            fields.removeAt(position);
        return fields;
    }();
    return list;
}

bool isSearchField(const QString &name)
{
    return names().contains(name);
}

} // namespace SearchFields
