#!/usr/bin/env bash
# Start-up of trakola to its first paint, warm cache, through hyperfine (no shell), on two
# platforms in the same go: offscreen and X11 under Xvfb (skipped when Xvfb is missing).
# Reference: a bare Qt Widgets window (trakola-bare-window); goal: at most 1.3x on both. Also shown:
# the same window with a label and a button (trakola-bare-window --texte), what any text costs.
# Every program is ended at its first paint by libtrakola-first-paint-exit.so (LD_PRELOAD). The
# rounds alternate the programs, so a busy machine slows all alike; prints the median of the
# rounds' medians and of their ratios, with their least and greatest.
# Before the timings, trakola's first paint is compared with reference/first-paint.png, pixel by
# pixel, on each platform: the benchmark fails when a pixel differs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/../common/prologue.sh" --no-corpus trakola trakola-bare-window libtrakola-first-paint-exit.so Trakola.mdb
ROUNDS="${ROUNDS:-7}"
RUNS="${RUNS:-20}"
need_tools --or-skip hyperfine python3
mkdir -p "$work/program" "$work/tmp"
cp "$bin/Trakola.mdb" "$work/program/Trakola.mdb"
preload="LD_PRELOAD=$bin/libtrakola-first-paint-exit.so"
app="env $preload TRAKOLA_DIR=$work/program TMPDIR=$work/tmp $bin/trakola"
# A run ended at its first paint leaves its locks behind (the user's and the catalogue's): they are
# removed before each run, as a user's start finds none.
clean_locks="rm -f $work/tmp/trakola-0.lock $work/program/Trakola.mdb.lock"

xvfb_pid=
stop_xvfb() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi; }
trap 'stop_xvfb; rm -rf "$work"' EXIT
platforms=(offscreen)
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "Xvfb n'a pas démarré" >&2; exit 1; }
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  platforms+=(xcb)
else
  echo "  Xvfb absent (scripts/setup.sh l'installe) : plateforme xcb sautée"
fi

for platform in "${platforms[@]}"; do
  $clean_locks
  if ! QT_QPA_PLATFORM="$platform" TRAKOLA_FIRST_PAINT_REFERENCE="$here/reference/first-paint.png" \
      $app >/dev/null 2>"$work/pixels-$platform.txt"; then
    echo "plateforme $platform : le premier affichage de trakola diffère de reference/first-paint.png" >&2
    grep -a 'pixels' "$work/pixels-$platform.txt" >&2 || cat "$work/pixels-$platform.txt" >&2
    exit 1
  fi
  for ((r = 0; r < ROUNDS; r++)); do
    QT_QPA_PLATFORM="$platform" hyperfine -N --style none --warmup 3 --runs "$RUNS" \
      --export-json "$work/$platform-round$r.json" --prepare "$clean_locks" \
      "$app" "env $preload $bin/trakola-bare-window" "env $preload $bin/trakola-bare-window --texte" \
      >/dev/null 2>"$work/hyperfine.err" || { cat "$work/hyperfine.err" >&2; exit 1; }
  done
done

python3 - "$ROUNDS" "$RUNS" "$work" "${platforms[@]}" <<'PY'
import glob, json, statistics, sys
rounds, runs, work, platforms = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
def spread(values, unit):
    fmt = (lambda v: f"{v:.1f}") if unit == "ms" else (lambda v: f"{v:.2f}")
    body = f"{fmt(statistics.median(values))} ({fmt(min(values))}–{fmt(max(values))})"
    return f"{body} ms" if unit == "ms" else f"x{body}"
ms, times = "ms", "x"
print(f"Démarrage jusqu'au premier affichage ({rounds} séries de {runs} passages ; médiane des médianes "
      "des séries, entre parenthèses la moins et la plus grande)")
for platform in platforms:
    app, bare, text, ratio, text_ratio = [], [], [], [], []
    for f in sorted(glob.glob(f"{work}/{platform}-round*.json")):
        a, b, t = (r["median"] * 1000 for r in json.load(open(f))["results"])
        app.append(a); bare.append(b); text.append(t)
        ratio.append(a / b); text_ratio.append(t / b)
    name = "offscreen" if platform == "offscreen" else "xcb sous Xvfb"
    print(f"  plateforme {name} : premier affichage de trakola identique à la référence (0 pixel différent)")
    print(f"    {'fenêtre Qt Widgets vide':<34} {spread(bare, ms)}")
    print(f"    {'la même avec un texte et un bouton':<34} {spread(text, ms)}   {spread(text_ratio, times)}")
    print(f"    {'trakola':<34} {spread(app, ms)}   {spread(ratio, times)} de la fenêtre vide "
          "(objectif <= 1,3)")
PY
