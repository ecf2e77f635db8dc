#!/usr/bin/env bash
# Start-up of trakola to its first paint against a bare Qt Widgets window (trakola-bare-window),
# same platform (QT_QPA_PLATFORM, offscreen unless set), warm cache, through hyperfine (no shell).
# Both are ended at their first paint by libtrakola-first-paint-exit.so (LD_PRELOAD). The rounds
# alternate the two, so a busy machine slows both alike; prints the median of the rounds' medians
# and of their ratios.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/common/prologue.sh
. "$here/../common/prologue.sh" trakola trakola-bare-window libtrakola-first-paint-exit.so Trakola.mdb
ROUNDS="${ROUNDS:-7}"
RUNS="${RUNS:-20}"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for tool in hyperfine python3; do
  command -v "$tool" >/dev/null || { echo "  $tool absent (scripts/setup.sh l'installe)"; exit 0; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/program" "$work/tmp"
cp "$bin/Trakola.mdb" "$work/program/Trakola.mdb"
preload="LD_PRELOAD=$bin/libtrakola-first-paint-exit.so"
# A run ended at its first paint leaves its single-instance lock behind: it is removed before each
# run, as a user's start finds none.
for ((r = 0; r < ROUNDS; r++)); do
  hyperfine -N --style none --warmup 3 --runs "$RUNS" --export-json "$work/round$r.json" \
    --prepare "rm -f $work/tmp/trakola-0.lock" \
    "env $preload TRAKOLA_DIR=$work/program TMPDIR=$work/tmp $bin/trakola" \
    "env $preload $bin/trakola-bare-window" >/dev/null 2>"$work/hyperfine.err" ||
    { cat "$work/hyperfine.err" >&2; exit 1; }
done
python3 - "$ROUNDS" "$RUNS" "$QT_QPA_PLATFORM" "$work"/round*.json <<'PY'
import json, statistics, sys
rounds, runs, platform, files = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
app, bare, ratios = [], [], []
for f in files:
    a, b = json.load(open(f))["results"]
    app.append(a["median"] * 1000)
    bare.append(b["median"] * 1000)
    ratios.append(a["median"] / b["median"])
print(f"Démarrage jusqu'au premier affichage, plateforme {platform} ({rounds} séries de {runs} passages, "
      "médiane des médianes)")
print(f"  {'fenêtre Qt Widgets vide':<28} {statistics.median(bare):7.1f} ms")
print(f"  {'trakola':<28} {statistics.median(app):7.1f} ms   x{statistics.median(ratios):.2f} "
      "de la fenêtre vide (objectif <= 1,3)")
PY
