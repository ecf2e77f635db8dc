#pragma once
// The file copy of the export window: copies the catalogue file and tells the user how it went, in
// a message box with the information icon titled "Trakola": "Fichier exporté avec succès", or
// "ERREUR N° " followed by the failure's code.

#include "CatalogueCopy.h"

class QWidget;

namespace CopieFichier
{

CatalogueCopy::Result CopierFichier(QWidget *parent, const QString &Source, const QString &Destination);

} // namespace CopieFichier
