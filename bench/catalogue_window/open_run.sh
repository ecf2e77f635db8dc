#!/usr/bin/env bash
# The catalogue window on a catalogue of ROWS rows (100,000 unless set), warm cache, each measure
# next to its reference in the same run (medians of RUNS rounds, DELETES deletions):
#   - from the click on "Base de données" to the grid painted, against the process
#     `sqlite3 FILE 'SELECT * FROM ListeMP3'` with every row fetched (goal: at most 1.2x); the
#     same opening of a file the program did not leave as it is (every page checked) is shown too;
#   - a single "Supprimer", click to grid painted, against one autocommit DELETE on the same file
#     (goal: at most 2x).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/common/prologue.sh
. "$here/../common/prologue.sh" trakola-bench-open-gui trakola-bench-catalogue Trakola.mdb
ROWS="${ROWS:-100000}"
RUNS="${RUNS:-5}"
DELETES="${DELETES:-15}"
command -v sqlite3 >/dev/null || { echo "sqlite3 absent (scripts/setup.sh l'installe)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program"
cp "$bin/Trakola.mdb" "$work/big.mdb"
"$bin/trakola-bench-catalogue" make "$work/big.mdb" "$ROWS" >/dev/null
QT_QPA_PLATFORM=offscreen "$bin/trakola-bench-open-gui" "$work/program" "$work/big.mdb" --runs "$RUNS" \
  --deletes "$DELETES" > "$work/open.txt" 2>/dev/null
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
