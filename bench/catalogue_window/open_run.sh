#!/usr/bin/env bash
# The catalogue window on a catalogue of ROWS rows (100,000 unless set), warm cache, each measure
# next to its reference in the same run (medians of RUNS rounds, DELETES deletions):
#   - from the click on "Base de données" to the grid painted; reference: the process
#     `sqlite3 FILE 'SELECT * FROM ListeMP3'` with every row fetched; goal: at most 1.2x; the
#     same opening of a file the program did not leave as it is (every page checked) is shown too;
#   - a single "Supprimer", click to grid painted; reference: one autocommit DELETE on the same
#     file; goal: at most 2x.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../common/prologue.sh" --no-corpus trakola-bench-open-gui trakola-bench-catalogue Trakola.mdb
ROWS="${ROWS:-100000}"
RUNS="${RUNS:-5}"
DELETES="${DELETES:-15}"
need_tools sqlite3
mkdir -p "$work/program"
filled_catalogue "$work/big.mdb" "$ROWS"
drive open trakola-bench-open-gui "$work/program" "$work/big.mdb" --runs "$RUNS" --deletes "$DELETES"
awk '{ v[$1] = $2 }
     END {
       printf "Fenêtre du catalogue, %d lignes (médianes de %s ouvertures, %s suppressions)\n", v["rows"], runs, deletes
       printf "  sqlite3 FICHIER \x27SELECT * FROM ListeMP3\x27   %8.1f ms\n", v["sqlite3_ms"]
       printf "  ouverture, clic à la grille affichée      %8.1f ms   x%s (objectif <= 1,2)\n", v["open_ms"], v["open_ratio"]
       printf "    fichier changé hors du programme        %8.1f ms   x%s (chaque page contrôlée)\n", v["checked_open_ms"], v["checked_open_ratio"]
       printf "  DELETE seul validé (autre connexion)     %8.2f ms\n", v["sql_delete_ms"]
       printf "  « Supprimer », clic à la grille affichée  %8.2f ms   x%s (objectif <= 2)\n", v["delete_ms"], v["delete_ratio"]
       printf "    dont jusqu\x27au retour du clic           %8.2f ms (le reste : l\x27affichage)\n", v["delete_click_ms"]
     }' runs="$RUNS" deletes="$DELETES" "$work/open.txt"
