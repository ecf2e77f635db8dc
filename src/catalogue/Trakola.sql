-- The empty catalogue installed with the program (Trakola.mdb). The build turns this file into the
-- database file; the program itself never creates the file, the table or its fields.
-- Compteur is the row key assigned by the store (AUTOINCREMENT: a number is never given twice, even
-- after deletions); every other field holds display text and accepts the empty text and NULL.
PRAGMA encoding = 'UTF-8';

CREATE TABLE ListeMP3 (
    Compteur    INTEGER PRIMARY KEY AUTOINCREMENT,
    Titre       TEXT,
    Artiste     TEXT,
    Album       TEXT,
    "Année"     TEXT,
    Genre       TEXT,
    Commentaire TEXT,
    Nom_Fichier TEXT,
    Nom_Archive TEXT,
    Taille      TEXT,
    "Durée"     TEXT,
    Type        TEXT,
    Debit       TEXT,
    Frames      TEXT,
    Taux        TEXT,
    Mode        TEXT,
    CRC         TEXT,
    Copyright   TEXT,
    Original    TEXT,
    Emphasis    TEXT
);
