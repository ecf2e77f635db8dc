#!/usr/bin/env bash
# trakola-cli add --update over the benchmark corpus (20,000 MP3 files) already in the catalogue and
# unchanged since, against a plain add of the same files into an empty catalogue (the reference:
# every file read). The update only compares each file's size and modification time with its stored
# state and opens none of them. Goal: the update at least 10 times faster than the plain add.
# Measured warm (every byte in memory: both are then mostly the folder search and the opening of the
# catalogue, which they share) and cold (the page cache emptied before each run, root only: the
# files' bytes come from the disk, as for a collection on a removable drive; their folders and
# inodes stay known to the system).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../common/prologue.sh" trakola-cli Trakola.mdb
RUNS="${RUNS:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
n=$(wc -l < "$CORPUS/corpus-files.txt")

run_add() {
  cp "$bin/Trakola.mdb" "$work/add.mdb"
  "$bin/trakola-cli" add --catalogue "$work/add.mdb" --archive bench "$CORPUS"
}
# The catalogue the updates run on: the corpus added, then brought up to date once (which stores
# the state of every file). An update of unchanged files leaves it as it is.
cp "$bin/Trakola.mdb" "$work/filled.mdb"
"$bin/trakola-cli" add --catalogue "$work/filled.mdb" --archive bench "$CORPUS" >/dev/null
"$bin/trakola-cli" add --catalogue "$work/filled.mdb" --update "$CORPUS" >/dev/null
run_update() { "$bin/trakola-cli" add --catalogue "$work/filled.mdb" --update "$CORPUS"; }
# What both pay: the folder search alone, and the opening of the filled catalogue with the reading of
# its names and states (an update of an empty folder).
mkdir -p "$work/vide"
run_scan() { "$bin/trakola-cli" scan "$CORPUS"; }
run_open() { "$bin/trakola-cli" add --catalogue "$work/filled.mdb" --update "$work/vide"; }
ms() { awk -v u="$1" 'BEGIN { printf "%.1f", u / 1000 }'; }
report() {
  printf "  %-46s %8s ms\n" "trakola-cli add (référence, chaque fichier lu)" "$(ms "${best[add]}")"
  printf "  %-46s %8s ms   x%s plus rapide que add (objectif >= 10)\n" "trakola-cli add --update" \
    "$(ms "${best[update]}")" "$(ratio "${best[add]}" "${best[update]}")"
  local shared=$((best[scan] + best[open]))
  printf "  %-46s %8s ms   (scan %s ms + ouverture et lecture des états %s ms)\n" "part commune aux deux" \
    "$(ms "$shared")" "$(ms "${best[scan]}")" "$(ms "${best[open]}")"
  printf "  %-46s add %s ms, --update %s ms : x%s\n" "au-delà de la part commune" "$(ms $((best[add] - shared)))" \
    "$(ms $((best[update] - shared)))" "$(ratio $((best[add] - shared)) $((best[update] - shared)))"
}

echo "Mise à jour du catalogue : $n fichiers inchangés, meilleur de $RUNS passages"
echo "  $(run_update 2>&1)"
run_add >/dev/null 2>&1 || true # warm the page cache
for ((r = 0; r < RUNS; r++)); do
  for kind in add update scan open; do time_one "$kind"; done
done
echo " cache chaud :"
report

drop() { sync && echo 1 > /proc/sys/vm/drop_caches; }
if ! (drop) 2>/dev/null; then
  echo " à froid : sauté (il faut être root et pouvoir écrire /proc/sys/vm/drop_caches)"
  exit 0
fi
# The programs and their libraries are read back after each drop: only the data is cold.
mapfile -t libraries < <(ldd "$bin/trakola-cli" | awk '$3 ~ /^\// { print $3 }')
programs=("$bin/trakola-cli" "$bin/Trakola.mdb" "${libraries[@]}")
unset best
declare -A best
for ((r = 0; r < RUNS; r++)); do
  for kind in add update scan open; do
    drop
    cat "${programs[@]}" >/dev/null
    time_one "$kind"
  done
done
echo " à froid (cache des pages vidé avant chaque passage) :"
report
