#!/usr/bin/env bash
# Adding 5,000 files to the catalogue, warm cache:
#   - the catalogue window's "&Ajouter tout" (offscreen, over the real main window, every file
#     made current there in a quiet walk, the windows following when they paint); reference:
#     trakola-cli add of the same files; goal: at most 1.5x;
#   - the time a click on "Arrêter" takes to be handled during the add (goal: under 100 ms).
# Then "Supprimer tout" of N rows, for N = 5,000 and 20,000; reference: "&Ajouter tout" of the same
# N files in the same run; goal: at most 1x (the deletion takes no longer than the add).
# Then the window on a large catalogue (open_run.sh, with its own references and goals).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../common/prologue.sh" trakola-cli trakola-bench-add-gui trakola-bench-delete-gui Trakola.mdb
RUNS="${RUNS:-3}"
FILES="${FILES:-5000}"

# One folder of links to the first FILES files of the corpus: both adds list the same folder.
link_files "$work/files" "$FILES"
mkdir -p "$work/program"
n=$(find "$work/files" -mindepth 1 -maxdepth 1 | wc -l)
cp "$bin/Trakola.mdb" "$work/program/Trakola.empty.mdb"

run_cli() {
  cp "$bin/Trakola.mdb" "$work/cli.mdb"
  "$bin/trakola-cli" add --catalogue "$work/cli.mdb" --archive bench "$work/files"
}
run_cli >/dev/null 2>&1 || true # warm the page cache
for ((r = 0; r < RUNS; r++)); do time_one cli; done

drive gui trakola-bench-add-gui "$work/program" "$work/files" --runs "$RUNS" --stops 4
gui_ms=$(get add_ms)
gui_us=$(awk -v ms="$gui_ms" 'BEGIN { printf "%d", ms * 1000 }')
echo "Ajout de $n fichiers au catalogue, cache chaud (meilleur / médiane de $RUNS passages)"
printf "  %-44s %8s µs/fichier\n" "trakola-cli add" "$(per_file "${best[cli]}" "$n")"
printf "  %-44s %8s µs/fichier   x%s de trakola-cli add (objectif <= 1,5)\n" \
  "fenêtre du catalogue, « &Ajouter tout »" "$(per_file "$gui_us" "$n")" "$(ratio "$gui_us" "${best[cli]}")"
grep '^stop after' "$work/gui.txt" | sed 's/^/    /'
awk '$1 == "stop_handled_max_ms" { printf "  clic sur « Arrêter » pendant l%cajout : traité en %s ms au pire (objectif < 100 ms)\n", 39, $2 }' "$work/gui.txt"

# "Supprimer tout" against "&Ajouter tout": one folder of links per N (the corpus holds 20,000 files).
DELETE_RUNS="${DELETE_RUNS:-1}"
echo "« Supprimer tout » de N lignes contre « &Ajouter tout » des N mêmes fichiers (médiane de $DELETE_RUNS passage(s))"
for rows in 5000 20000; do
  link_files "$work/delete$rows" "$rows"
  drive "delete$rows" trakola-bench-delete-gui "$work/program" "$work/delete$rows" --runs "$DELETE_RUNS" || true
  awk '$1 == "files" { n = $2 } $1 == "add_ms" { a = $2 } $1 == "delete_ms" { d = $2 } $1 == "ratio" { r = $2 }
       $1 == "rows_left" { left = $2 }
       END { printf "  %6d lignes : ajout %9.0f ms, suppression %9.0f ms, rapport %s (objectif <= 1), %d ligne(s) restante(s)\n", n, a, d, r, left }' \
    "$work/delete$rows.txt"
done

# The window on a large catalogue: opening and a single "Supprimer" against sqlite3.
"$here/open_run.sh"
