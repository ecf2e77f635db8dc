#!/usr/bin/env bash
# The search engine window on a catalogue of ROWS rows (100,000) of which 5,000 have a title that
# begins with "Kaleidoscope", offscreen, warm cache:
#   - the query and the fill of those 5,000 rows, from the change of the text to the window painted
#     with the rows and the counter, against the same query in the sqlite3 command (goal: at most 2x);
#   - typing ten characters quickly (one key every 30 ms), every key a new search of 5,000 rows, and
#     the same with a text whose first key ("*") finds every row: the longest time the window does
#     not answer (goal: under 100 ms).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/common/prologue.sh
. "$here/../common/prologue.sh" trakola-bench-catalogue trakola-bench-keyword-window Trakola.mdb
RUNS="${RUNS:-5}"
ROWS="${ROWS:-100000}"
command -v sqlite3 >/dev/null || { echo "sqlite3 absent (scripts/setup.sh l'installe)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/program"
cp "$bin/Trakola.mdb" "$work/program/Trakola.mdb"
"$bin/trakola-bench-catalogue" make "$work/program/Trakola.mdb" "$ROWS" >/dev/null
sqlite3 "$work/program/Trakola.mdb" \
  "UPDATE ListeMP3 SET Titre = 'Kaleidoscope ' || Titre WHERE Compteur % 20 = 0"
query="SELECT * FROM ListeMP3 WHERE Titre LIKE 'KALEIDOSCO%' ORDER BY Titre"
matching=$(sqlite3 "$work/program/Trakola.mdb" "SELECT COUNT(*) FROM ($query)")

run_sqlite() { sqlite3 "$work/program/Trakola.mdb" "$query"; }
run_sqlite >/dev/null # warm the page cache
for ((r = 0; r < RUNS; r++)); do time_one sqlite; done

window() {
  QT_QPA_PLATFORM=offscreen "$bin/trakola-bench-keyword-window" "$work/program" "$1" --runs "$RUNS" --interval 30 2>/dev/null
}
window kaleidosco > "$work/k.txt"
window '*nuit ange' > "$work/star.txt"
value() { awk -v k="$2" '$1 == k { print $2 }' "$1"; }
fill_us=$(awk -v ms="$(value "$work/k.txt" fill_best_ms)" 'BEGIN { printf "%d", ms * 1000 }')

echo "Moteur de recherche, catalogue de $ROWS lignes, « kaleidosco » dans Titre : $matching lignes (meilleur de $RUNS passages, cache chaud)"
printf "  %-52s %8.1f ms\n" "sqlite3, même requête (référence)" "$(awk -v us="${best[sqlite]}" 'BEGIN { print us / 1000 }')"
printf "  %-52s %8.1f ms   x%s de sqlite3 (objectif <= 2), médiane %s ms, %s lignes\n" \
  "fenêtre : requête et remplissage jusqu'à l'affichage" "$(value "$work/k.txt" fill_best_ms)" \
  "$(ratio "$fill_us" "${best[sqlite]}")" "$(value "$work/k.txt" fill_median_ms)" "$(value "$work/k.txt" rows)"
for f in k star; do
  text=$([ "$f" = k ] && echo "kaleidosco" || echo "*nuit ange")
  printf "  frappe rapide de « %s » (une touche toutes les 30 ms) : fenêtre figée %s ms au pire (objectif < 100 ms), résultat %s ms après la dernière touche, « %s »\n" \
    "$text" "$(value "$work/$f.txt" typing_freeze_max_ms)" "$(value "$work/$f.txt" typing_last_key_to_result_max_ms)" \
    "$(awk '$1 == "counter" { $1 = ""; sub(/^ /, ""); print }' "$work/$f.txt")"
done
