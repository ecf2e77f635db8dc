#pragma once
// The add options chosen in "Options d'ajout" (frmNomArchive) and read by the add command; the
// windows share one set, kept in the application context for the whole run.

#include <QString>

struct AddOptions {
    QString ArchiveAjout;      // written into Nom_Archive of every record of the batch
    bool AjoutAnnule = false;  // the user chose "Annuler"
    bool CheminComplet = true; // full path (true) or the file name alone (false)
    bool AvecExtension = true; // keep the last four characters of the stored name
    bool MiseAJour = false;    // a file already stored is read again only when it changed, its rows updated
};

// Nom_Fichier of a file: the full path or the bare name as chosen; without the extension the last
// four characters are removed, whatever they are (a text shorter than four characters stays whole).
QString storedName(const QString &fullPath, const QString &fileName, const AddOptions &options);
