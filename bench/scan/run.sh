#!/usr/bin/env bash
# Folder search speed on the benchmark corpus (20,000 MP3 files in ~1,000 folders), warm cache:
#   - trakola-cli scan DIR (whole processes, hyperfine); reference: find DIR -iname '*.mp3'; goal:
#     at most 1.0x;
#   - the search window (offscreen) from the click on "Rechercher" to the result message with the
#     lists filled; reference: trakola-cli scan; goal: at most 1.5x;
#   - the time a click on "Annuler" takes to be handled during that search (goal: under 100 ms);
# then the same window search against trakola-cli scan (goal: at most 1.5x) on wide trees:
#   - 180,000 files in 36,000 folders with long accented names, generated here (WIDE=0 skips it);
#   - "/" of this machine (ROOT=0 skips it), where the lists hold every MP3 file of the system;
# with, for each, how often the lists were painted during the search and the longest frame of
# scrolling the full lists to their ends and clicking entries near the end (goal: under 50 ms).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/common/prologue.sh
. "$here/../common/prologue.sh" trakola-cli trakola-bench-search-gui
RUNS="${RUNS:-20}"
need_tools hyperfine

# Same output, so that the comparison is fair.
n_find=$(find "$CORPUS" -iname '*.mp3' | wc -l)
n_scan=$("$bin/trakola-cli" scan "$CORPUS" | wc -l)
echo "Corpus $CORPUS : $n_find fichiers MP3 (find), $n_scan (trakola-cli scan)"

hyperfine -N --style none --warmup 3 --runs "$RUNS" --export-json "$work/cli.json" \
  "find $CORPUS -iname *.mp3" "$bin/trakola-cli scan $CORPUS" >/dev/null 2>&1 ||
  hyperfine --style none --warmup 3 --runs "$RUNS" --export-json "$work/cli.json" \
    "find '$CORPUS' -iname '*.mp3'" "'$bin/trakola-cli' scan '$CORPUS'" >/dev/null
# Start-up alone (an empty folder), to tell the walk from the process start.
mkdir -p "$work/vide"
hyperfine -N --style none --warmup 3 --runs "$RUNS" --export-json "$work/start.json" \
  "find $work/vide -iname *.mp3" "$bin/trakola-cli scan $work/vide" >/dev/null 2>&1 || true

drive gui trakola-bench-search-gui "$CORPUS" --runs 5 --cancels 8

python3 - "$work" <<'PY'
import json, re, sys, os
tmp = sys.argv[1]
def means(name):
    p = os.path.join(tmp, name)
    if not os.path.exists(p):
        return None
    r = json.load(open(p))["results"]
    return [x["mean"] * 1000 for x in r], [x["median"] * 1000 for x in r]
def cpu(name):
    r = json.load(open(os.path.join(tmp, name)))["results"]
    return [(x["user"] + x["system"]) * 1000 for x in r]
(m_find, m_scan), (md_find, md_scan) = means("cli.json")
c_find, c_scan = cpu("cli.json")
print(f"  find -iname '*.mp3'          {m_find:8.1f} ms (médiane {md_find:.1f})")
print(f"  trakola-cli scan             {m_scan:8.1f} ms (médiane {md_scan:.1f})   x{m_scan / m_find:.2f} de find (objectif <= 1,0)")
print(f"    temps processeur (user + system) : find {c_find:.1f} ms, trakola-cli {c_scan:.1f} ms, x{c_scan / c_find:.2f}")
start = means("start.json")
if start:
    (s_find, s_scan), _ = start
    print(f"    dont démarrage du processus : find {s_find:.1f} ms, trakola-cli {s_scan:.1f} ms ; "
          f"parcours seul x{(m_scan - s_scan) / max(m_find - s_find, 0.001):.2f} de find")
gui = dict()
lines = open(os.path.join(tmp, "gui.txt")).read().splitlines()
for l in lines:
    k, _, v = l.partition(" ")
    gui.setdefault(k, v)
search = float(gui["search_ms"])
print(f"  fenêtre de recherche (clic -> message, listes remplies) {search:8.1f} ms   "
      f"x{search / m_scan:.2f} de trakola-cli scan (objectif <= 1,5)   [{gui['files']} fichiers, {gui['folders']} dossiers]")
for l in lines:
    if l.startswith("cancel at") or l.startswith("cancel_skipped"):
        print("    " + l)
if "cancel_handled_max_ms" in gui:
    print(f"  clic sur Annuler pendant la recherche : traité en {float(gui['cancel_handled_median_ms']):.1f} ms (médiane), "
          f"{float(gui['cancel_handled_max_ms']):.1f} ms au pire (objectif < 100 ms) ; "
          f"recherche arrêtée en {float(gui['cancel_stopped_max_ms']):.1f} ms au pire")
PY

# Wide trees: whole trakola-cli scan processes (best of a few) against the window's search.
wide_tree() {
  python3 - "$1" <<'PY'
import os, sys
root = sys.argv[1]
for a in range(60):
    da = os.path.join(root, f"Département musical numéro {a:02d} — Chansons françaises éternelles")
    os.mkdir(da)
    for b in range(600):
        db = os.path.join(da, f"Album très long intitulé « Été indien à Montréal » volume {b:03d}")
        os.mkdir(db)
        for c in range(5):
            open(os.path.join(db, f"{c:02d} - Piste écoutée à l'été — Chœur de l'Opéra {a}-{b}-{c}.mp3"), "w").close()
PY
}
compare_tree() { # LABEL DIR
  local label="$1" dir="$2" scan_ms search_ms
  run_scan() { "$bin/trakola-cli" scan "$dir"; }
  unset 'best[scan]'
  run_scan >/dev/null 2>&1 || true
  for ((r = 0; r < 3; r++)); do time_one scan; done
  scan_ms=$(ms "${best[scan]}")
  drive tree trakola-bench-search-gui "$dir" --runs 2 --cancels 2
  search_ms=$(get search_ms)
  echo "$label : $(get files) fichiers dans $(get folders) dossiers"
  echo "  trakola-cli scan                 ${scan_ms} ms (meilleur de 3)"
  echo "  fenêtre de recherche             ${search_ms} ms   x$(ratio "$search_ms" "$scan_ms") de trakola-cli scan (objectif <= 1,5)"
  echo "    listes repeintes pendant la recherche (dossiers, fichiers) : $(get paints_during_search)"
  echo "    image la plus longue (défilement jusqu'au bout, clic près de la fin) : $(get longest_frame_ms) ms (objectif < 50 ms)"
  echo "    clic sur Annuler traité en $(get cancel_handled_max_ms) ms au pire (objectif < 100 ms)"
}
if [ "${WIDE:-1}" != 0 ]; then
  mkdir "$work/large"
  wide_tree "$work/large"
  compare_tree "Arbre large, noms longs accentués" "$work/large"
  rm -rf "$work/large"
fi
if [ "${ROOT:-1}" != 0 ]; then
  compare_tree "Racine « / » de cette machine" /
fi
