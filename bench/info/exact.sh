#!/usr/bin/env bash
# info --exact in bulk: over every file of the benchmark corpus (paths given with --files-from, one
# process, warm page cache), `trakola-cli info --exact --files-from` against today's
# `trakola-cli info --files-from` (the window's reading) and against mp3info (by xargs) on the same
# files. Prints µs per file (best of the runs) and the ratios. Reference: info --files-from; goal:
# --exact at most 2x of it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/common/prologue.sh
. "$here/../common/prologue.sh" trakola-cli
RUNS="${RUNS:-5}"
cd "$CORPUS"
list=corpus-files.txt
n=$(wc -l < "$list")

run_plain()   { "$bin/trakola-cli" info --files-from "$list"; }
run_exact()   { "$bin/trakola-cli" info --exact --files-from "$list"; }
run_exactj()  { "$bin/trakola-cli" info --exact --json --files-from "$list"; }
run_mp3info() { mp3info_files "$list"; }

names=(plain exact exactj)
command -v mp3info >/dev/null && names+=(mp3info)
time_rounds "$RUNS" "${names[@]}"

echo "Fichiers : $n (corpus $CORPUS), meilleur de $RUNS passages, cache chaud"
printf "  %-44s %8s µs/fichier\n" "trakola-cli info --files-from" "$(per_file "${best[plain]}" "$n")"
printf "  %-44s %8s µs/fichier   x%s de info --files-from (objectif <= 2)\n" \
  "trakola-cli info --exact --files-from" "$(per_file "${best[exact]}" "$n")" "$(ratio "${best[exact]}" "${best[plain]}")"
printf "  %-44s %8s µs/fichier   x%s de info --files-from\n" \
  "trakola-cli info --exact --json --files-from" "$(per_file "${best[exactj]}" "$n")" "$(ratio "${best[exactj]}" "${best[plain]}")"
if [ -n "${best[mp3info]:-}" ]; then
  printf "  %-44s %8s µs/fichier   x%s de info --exact\n" "mp3info (xargs)" \
    "$(per_file "${best[mp3info]}" "$n")" "$(ratio "${best[mp3info]}" "${best[exact]}")"
else
  echo "  mp3info absent (scripts/setup.sh l'installe)"
fi
