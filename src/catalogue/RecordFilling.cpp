/*
 * Turns the texts shown for one file into a record's values and places them in a new row that the
 * record set keeps pending. recordValues gathers the texts by field position, and the fillRecord
 * overload that takes texts passes its result to the one that takes values. That one moves to the
 * last row, begins a new one and hands over the fields in a single call.
 */
#include "RecordFilling.h"

#include "CatalogueFields.h"
#include "PanelTexts.h"
#include "RecordSet.h"

#include <iterator>
#include <utility>
#include <vector>

namespace
{

// Positions in the order the add command writes them.
constexpr int writeOrder[] = {
    CatalogueFields::Nom_Fichier, CatalogueFields::Titre,       CatalogueFields::Artiste,
    CatalogueFields::Album,       CatalogueFields::Annee,       CatalogueFields::Commentaire,
    CatalogueFields::Genre,       CatalogueFields::Nom_Archive, CatalogueFields::Taille,
    CatalogueFields::Duree,       CatalogueFields::Type,        CatalogueFields::Debit,
    CatalogueFields::Mode,        CatalogueFields::CRC,         CatalogueFields::Copyright,
    CatalogueFields::Original,    CatalogueFields::Emphasis,
};

// A control's text is never null: an empty caption is the empty text.
QString text(const QString &s)
{
    // QString compares null and empty as equal, but RecordSet::Find lets a null field match no
    // text, so the difference has to be settled here.
    return s.isNull() ? QStringLiteral("") : s;
}

} // namespace

PackedRecord::Values recordValues(const PanelTexts &t, const QString &storedName, const QString &archive)
{
    using namespace CatalogueFields;
    PackedRecord::Values v;
    v[Nom_Fichier] = text(storedName);
    v[Titre] = text(t.titre);
    v[Artiste] = text(t.artiste);
    v[Album] = text(t.album);
    v[Annee] = text(t.annee);
    v[Commentaire] = text(t.commentaire);
    v[Genre] = text(t.genreText);
    v[Nom_Archive] = text(archive);
    v[Taille] = text(t.tailleFichier);
    v[Duree] = text(t.duree2);
    v[Type] = text(t.mpg);
    v[Debit] = text(t.bitFrame);
    v[Mode] = text(t.hzSon);
    v[CRC] = text(t.crc2);
    v[Copyright] = text(t.copyright2);
    v[Original] = text(t.original2);
    v[Emphasis] = text(t.emphasis2);
    return v;
}

void fillRecord(RecordSet &records, const PanelTexts &texts, const QString &storedName,
                const QString &archive)
{
    fillRecord(records, recordValues(texts, storedName, archive));
}

void fillRecord(RecordSet &records, const PackedRecord::Values &values)
{
    records.MoveLast();
    records.AddNew();
    std::vector<std::pair<int, QString>> fields;
    fields.reserve(std::size(writeOrder));
    // Compteur is not in writeOrder: SetFields refuses position 0, because the store gives the
    // number when the row is inserted.
    for (int position : writeOrder)
        fields.emplace_back(position, values[size_t(position)]);
    records.SetFields(fields); // a refused field keeps its content; the row is reported changed once
}
