#pragma once
// Generated catalogue rows for the printing tests, inserted by the sqlite3 command.

#include <QString>

// Row i (1..n): Titre "T<i>", Artiste "A<j>" with j = (7 i) mod n (every artist once, out of order
// when n is prime to 7), Album "Alb<i>", Nom_Archive "Arc<i>", Mode "M<i>", CRC "Crc<i>", the
// other printed fields short texts ending with i.
inline QString generatedRows(int n)
{
    return QStringLiteral(
               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
               "INSERT INTO ListeMP3 (Titre, Artiste, Album, \"Année\", Genre, Commentaire, Nom_Fichier, "
               "Nom_Archive, Taille, \"Durée\", Type, Debit, Frames, Taux, Mode, CRC, Copyright, Original, "
               "Emphasis) SELECT printf('T%d', i), printf('A%05d', (7 * i) % %1), printf('Alb%d', i), "
               "printf('Y%d', i), printf('G%d', i), printf('C%d', i), printf('F%d', i), printf('Arc%d', i), "
               "printf('S%d', i), printf('D%d', i), printf('Ty%d', i), printf('B%d', i), 'x', 'y', "
               "printf('M%d', i), printf('Crc%d', i), printf('Cop%d', i), printf('Ori%d', i), "
               "printf('Emp%d', i) FROM n;")
        .arg(n);
}
