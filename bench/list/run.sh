#!/usr/bin/env bash
# The list commands of the main window over the benchmark corpus (20,000 MP3 files), warm cache:
#   - totals ("Calculer la taille et la durée totale") in the real window, offscreen, against
#     trakola-cli info --files-from over the same files (goal: within 3x);
#   - "Effacer" with 50,000 of 100,000 entries selected (goal: well under a second).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/common/prologue.sh
. "$here/../common/prologue.sh" trakola-cli trakola-bench-list
RUNS="${RUNS:-5}"
CORPUS="$(cd "$CORPUS" && pwd)"
cd "$CORPUS"
list=corpus-files.txt
n=$(wc -l < "$list")

run_info() { "$bin/trakola-cli" info --files-from "$list"; }
run_info >/dev/null 2>&1 || true
for ((r = 0; r < RUNS; r++)); do time_one info; done
info_ms=$(awk -v us="${best[info]}" 'BEGIN { printf "%.1f", us / 1000 }')

out="$(QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$bin/trakola-bench-list" "$CORPUS" --runs "$RUNS" 2>/dev/null)"
get() { printf '%s\n' "$out" | awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print; exit }'; }
totals_ms=$(get totals_ms)
echo "Fichiers : $n (corpus $CORPUS), meilleur de $RUNS passages, cache chaud"
echo "  trakola-cli info --files-from          ${info_ms} ms"
echo "  totaux dans la fenêtre (menu -> message) ${totals_ms} ms   x$(ratio "$totals_ms" "$info_ms") de trakola-cli info (objectif <= 1,5)"
echo "    liste repeinte $(get paints) fois pendant le calcul ; message : $(get message)"
echo "  Effacer : $(get removed) entrées sélectionnées sur $(get entries)   $(get remove_ms) ms (objectif : bien moins d'une seconde)"
