# shellcheck shell=bash
# Sourced by the benchmarks that need a filled catalogue, after setting `bin` (the build's bin/,
# which holds the empty Trakola.mdb):
#   make_catalogue FILE ROWS
# copies the empty catalogue to FILE and fills it with ROWS rows whose texts have the lengths a real
# collection shows (300,000 rows make a file of about 70 MB in a few seconds), in one statement.
: "${bin:?bench/common/catalogue.sh is sourced after setting bin, the bin folder of the build}"
make_catalogue() {
  cp "$bin/Trakola.mdb" "$1"
  sqlite3 -batch "$1" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $2)
    INSERT INTO ListeMP3 (Titre, Artiste, Album, \"Année\", Genre, Commentaire, Nom_Fichier, Nom_Archive,
      Taille, \"Durée\", Type, Debit, Frames, Taux, Mode, CRC, Copyright, Original, Emphasis)
    SELECT printf('Titre de la chanson numéro %d', i), printf('Artiste %d', i % 713),
      printf('Album %d', i % 1201), printf('%d', 1960 + i % 60), 'Rock', 'Commentaire',
      printf('/musique/artiste %d/album %d/%02d - titre de la chanson %d.mp3', i % 713, i % 1201, i % 20, i),
      printf('CD %d', i % 300), printf('%d,%d Mo', 3 + i % 7, i % 10), printf('%d min %d s', 2 + i % 6, i % 60),
      'MPEG 1 Layer 3', '128 kbit/s', '9000', '44100 Hz', 'Joint stereo', 'Non', 'Non', 'Oui', 'Aucune'
    FROM n;"
}
