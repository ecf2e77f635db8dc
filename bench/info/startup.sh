#!/usr/bin/env bash
# Start-up of trakola-cli: `trakola-cli info FILE` on one file of the benchmark corpus against
# `mp3info FILE` on the same file, through hyperfine (no shell, warm cache, the runs interleaved
# by hyperfine's order). On one file nearly all the time is the start of the process: loading the
# libraries and everything before the file is read. A program that only loads Qt Core gives the
# floor any Qt program pays here. Prints the median wall time and the mean processor time (user +
# system, steadier on a busy machine) of each, with the ratios to mp3info.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../common/prologue.sh" trakola-cli trakola-qt-floor
RUNS="${RUNS:-300}"
for tool in hyperfine mp3info python3; do
  command -v "$tool" >/dev/null || { echo "  $tool absent (scripts/setup.sh l'installe)"; exit 0; }
done

# The first corpus file whose header and tag mp3info reads, copied under a name without spaces
# (hyperfine splits its commands on them).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
while IFS= read -r f; do
  if mp3info -p '%L%t' "$CORPUS/$f" >/dev/null 2>&1; then cp "$CORPUS/$f" "$work/piste.mp3"; break; fi
done < "$CORPUS/corpus-files.txt"
[ -e "$work/piste.mp3" ] || { echo "aucun fichier du corpus lisible par mp3info" >&2; exit 1; }
file="$work/piste.mp3"

hyperfine -N --style none --warmup 30 --runs "$RUNS" --export-json "$work/times.json" \
  "$bin/trakola-cli info $file" "mp3info $file" "$bin/trakola-qt-floor $file" >/dev/null 2>"$work/hyperfine.err" ||
  { cat "$work/hyperfine.err" >&2; exit 1; }
python3 - "$work/times.json" "$RUNS" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
# Wall time (median) and processor time (user + system, mean) in ms.
wall = [r["median"] * 1000 for r in results]
cpu = [(r["user"] + r["system"]) * 1000 for r in results]
names = ["trakola-cli info FICHIER", "mp3info FICHIER", "programme vide lié à Qt Core"]
print(f"Démarrage sur un fichier ({sys.argv[2]} passages, cache chaud) : durée médiane, temps processeur moyen")
for i, name in enumerate(names):
    line = f"  {name:<30} {wall[i]:7.2f} ms {cpu[i]:7.2f} ms"
    if i != 1:
        line += f"   x{wall[i] / wall[1]:.2f} et x{cpu[i] / cpu[1]:.2f} de mp3info"
    print(line)
PY
