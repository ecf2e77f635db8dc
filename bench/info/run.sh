#!/usr/bin/env bash
# Times, in one run and with a warm page cache, over every file of the benchmark corpus:
#   - a bare read of the bytes the analysis needs (first 4096 and last 128 bytes of each file),
#   - trakola-cli info --json (paths given with --files-from, one process),
#   - trakola-cli info (readable blocks) with --files-from,
#   - trakola-cli info --json given the paths on the command line by xargs (its default batches),
#   - mp3info (header and tag fields) over the same files, by xargs,
# and prints µs per file (best of the runs) with the ratios, then for the two --files-from runs the
# median of the rounds (min–max) and of their ratios to the bare read of the same round. Reference:
# the bare read; goal for info --files-from: 1.2 times the bare read. Then the start-up of one `trakola-cli info FILE`
# (startup.sh) and info --exact in bulk (exact.sh, then exact_covers.sh on files with covers and VBR
# files without a Xing frame), each with its own reference and goal.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/common/prologue.sh
. "$here/../common/prologue.sh" trakola-bare-read trakola-cli
RUNS="${RUNS:-5}"
cd "$CORPUS"
list=corpus-files.txt
n=$(wc -l < "$list")

# Each command reads the list itself; stdout and stderr go to /dev/null.
run_bare()    { "$bin/trakola-bare-read" "$list"; }
run_info()    { "$bin/trakola-cli" info --json --files-from "$list"; }
run_text()    { "$bin/trakola-cli" info --files-from "$list"; }
run_xargs()   { tr '\n' '\0' < "$list" | xargs -0 "$bin/trakola-cli" info --json; }
run_mp3info() { mp3info_files "$list"; }

names=(bare info text xargs)
command -v mp3info >/dev/null && names+=(mp3info)
# Warm the page cache and every binary once, then interleave the runs so that all share the
# same machine load.
for k in "${names[@]}"; do "run_$k" >/dev/null 2>&1 || true; done
# Every round's time of each run, in µs (for the medians), besides the best that time_one keeps.
declare -A rounds
for ((r = 0; r < RUNS; r++)); do
  for k in "${names[@]}"; do
    if [ "$k" = mp3info ] && [ $r -ge 3 ]; then continue; fi
    time_one "$k"
    rounds[$k]+="$last_us "
  done
done
# median_of NAME: "median µs/file (min–max)   xMEDIAN (MIN–MAX) de la lecture brute", the ratios taken
# round by round against the bare read of the same round.
median_of() {
  awk -v runs="${rounds[$1]}" -v bare="${rounds[bare]}" -v n="$n" '
    function median(a, k,   i, j, t) {
      for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
      return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
    }
    BEGIN {
      k = split(runs, t, " "); split(bare, b, " ")
      for (i = 1; i <= k; i++) { r[i] = t[i] / b[i]; u[i] = t[i] / n }
      m = median(u, k); q = median(r, k)
      printf "%.1f µs/fichier (%.1f–%.1f)   x%.2f (%.2f–%.2f) de la lecture brute", m, u[1], u[k], q, r[1], r[k]
    }'
}

echo "Fichiers : $n (corpus $CORPUS), meilleur de $RUNS passages, cache chaud"
printf "  %-44s %8s µs/fichier\n" "lecture brute (4096 premiers + 128 derniers)" "$(per_file "${best[bare]}" "$n")"
printf "  %-44s %8s µs/fichier   x%s de la lecture brute\n" "trakola-cli info --json --files-from" \
  "$(per_file "${best[info]}" "$n")" "$(ratio "${best[info]}" "${best[bare]}")"
printf "  %-44s %8s µs/fichier   x%s de la lecture brute\n" "trakola-cli info --files-from" \
  "$(per_file "${best[text]}" "$n")" "$(ratio "${best[text]}" "${best[bare]}")"
printf "  %-44s %8s µs/fichier   x%s de la lecture brute\n" "trakola-cli info --json (xargs)" \
  "$(per_file "${best[xargs]}" "$n")" "$(ratio "${best[xargs]}" "${best[bare]}")"
if [ -n "${best[mp3info]:-}" ]; then
  printf "  %-44s %8s µs/fichier   x%s de la lecture brute, x%s de trakola-cli info\n" "mp3info (xargs)" \
    "$(per_file "${best[mp3info]}" "$n")" "$(ratio "${best[mp3info]}" "${best[bare]}")" \
    "$(ratio "${best[mp3info]}" "${best[info]}")"
else
  echo "  mp3info absent (scripts/setup.sh l'installe)"
fi

echo "Médianes des $RUNS passages (min–max), rapports pris passage par passage (objectif : x1.2) :"
printf "  %-44s %s\n" "lecture brute" "$(awk -v runs="${rounds[bare]}" -v n="$n" 'BEGIN {
  k = split(runs, t, " "); for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (t[j] < t[i]) { x = t[i]; t[i] = t[j]; t[j] = x }
  printf "%.1f µs/fichier (%.1f–%.1f)", (k % 2 ? t[(k + 1) / 2] : (t[k / 2] + t[k / 2 + 1]) / 2) / n, t[1] / n, t[k] / n }')"
printf "  %-44s %s\n" "trakola-cli info --json --files-from" "$(median_of info)"
printf "  %-44s %s\n" "trakola-cli info --files-from" "$(median_of text)"

bash "$here/startup.sh"
bash "$here/exact.sh"
bash "$here/exact_covers.sh"
