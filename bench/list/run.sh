#!/usr/bin/env bash
# The list commands of the main window over the benchmark corpus (20,000 MP3 files), warm cache:
#   - totals ("Calculer la taille et la durée totale") in the real window, offscreen; reference:
#     trakola-cli info --files-from over the same files; goal: at most 1.5x;
#   - "Rechercher les doublons" over the same list; reference: the totals (both walk the list; the
#     search reads each file's first frames, then hashes the audio of files of equal length); with
#     the longest time the window did not answer;
#   - "Effacer" with 50,000 of 100,000 entries selected; goal: well under a second.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/common/prologue.sh
. "$here/../common/prologue.sh" trakola-cli trakola-bench-list
RUNS="${RUNS:-5}"
cd "$CORPUS"
list=corpus-files.txt
n=$(wc -l < "$list")

run_info() { "$bin/trakola-cli" info --files-from "$list"; }
run_info >/dev/null 2>&1 || true
for ((r = 0; r < RUNS; r++)); do time_one info; done
info_ms=$(ms "${best[info]}")

LC_ALL=C.UTF-8 drive list trakola-bench-list "$CORPUS" --runs "$RUNS"
totals_ms=$(get totals_ms)
echo "Fichiers : $n (corpus $CORPUS), meilleur de $RUNS passages, cache chaud"
echo "  trakola-cli info --files-from          ${info_ms} ms"
echo "  totaux dans la fenêtre (menu -> message) ${totals_ms} ms   x$(ratio "$totals_ms" "$info_ms") de trakola-cli info (objectif <= 1,5)"
echo "    liste repeinte $(get paints) fois pendant le calcul ; message : $(get message)"
echo "  doublons dans la fenêtre (menu -> message) $(get dups_ms) ms   x$(ratio "$(get dups_ms)" "$totals_ms") des totaux ; liste repeinte $(get dups_paints) fois, fenêtre sans réponse au plus $(get dups_gap_ms) ms"
echo "    message : $(get dups_message)"
echo "  Effacer : $(get removed) entrées sélectionnées sur $(get entries)   $(get remove_ms) ms (objectif : bien moins d'une seconde)"
