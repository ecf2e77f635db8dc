#!/usr/bin/env bash
# Start-up of trakola-cli: `trakola-cli info FILE` on one file of the benchmark corpus against
# `mp3info FILE` on the same file, through hyperfine (no shell, warm cache). On one file nearly all
# the time is the start of the process: loading the libraries and everything before the file is
# read. Reference: a program that only loads Qt Core (trakola-qt-floor), the floor any Qt program
# pays here; goal: at most 1.15x of it. Prints the median wall time and the mean processor time
# (user + system) of each, with the ratios to mp3info and to the floor.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/common/prologue.sh
. "$here/../common/prologue.sh" trakola-cli trakola-qt-floor
ROUNDS="${ROUNDS:-5}"
RUNS="${RUNS:-60}"
need_tools --or-skip hyperfine mp3info python3

# The first corpus file whose header and tag mp3info reads, copied under a name without spaces
# (hyperfine splits its commands on them).
while IFS= read -r f; do
  if mp3info -p '%L%t' "$CORPUS/$f" >/dev/null 2>&1; then cp "$CORPUS/$f" "$work/piste.mp3"; break; fi
done < "$CORPUS/corpus-files.txt"
[ -e "$work/piste.mp3" ] || { echo "aucun fichier du corpus lisible par mp3info" >&2; exit 1; }
file="$work/piste.mp3"

# Several short rounds, the best of each kept: a busy machine slows some rounds, never speeds one up.
for ((r = 0; r < ROUNDS; r++)); do
  hyperfine -N --style none --warmup 10 --runs "$RUNS" --export-json "$work/round$r.json" \
    "$bin/trakola-cli info $file" "mp3info $file" "$bin/trakola-qt-floor $file" >/dev/null 2>"$work/hyperfine.err" ||
    { cat "$work/hyperfine.err" >&2; exit 1; }
done
python3 - "$ROUNDS" "$RUNS" "$work"/round*.json <<'PY'
import json, sys
rounds, runs, files = sys.argv[1], sys.argv[2], sys.argv[3:]
# Per command: the best median wall time and the best mean processor time (user + system), in ms.
wall, cpu = [1e9] * 3, [1e9] * 3
for f in files:
    for i, r in enumerate(json.load(open(f))["results"]):
        wall[i] = min(wall[i], r["median"] * 1000)
        cpu[i] = min(cpu[i], (r["user"] + r["system"]) * 1000)
names = ["trakola-cli info FICHIER", "mp3info FICHIER", "programme vide lié à Qt Core"]
print(f"Démarrage sur un fichier (meilleur de {rounds} séries de {runs} passages, cache chaud) : "
      "durée médiane, temps processeur")
for i, name in enumerate(names):
    line = f"  {name:<30} {wall[i]:7.2f} ms {cpu[i]:7.2f} ms"
    if i != 1:
        line += f"   x{wall[i] / wall[1]:.2f} et x{cpu[i] / cpu[1]:.2f} de mp3info"
    print(line)
print(f"  trakola-cli info : x{wall[0] / wall[2]:.2f} (durée) et x{cpu[0] / cpu[2]:.2f} (processeur) du programme "
      "vide lié à Qt Core (objectif <= 1,15)")
PY
