#!/usr/bin/env bash
# Makes the screenshot of the main window that the AppStream description shows
# (packaging/screenshots/fenetre-principale.png): the program built in build/ runs under Xvfb on a
# small music folder of its own, opened from the command line, with one file selected; ImageMagick's
# import takes the window. Run it again whenever the window changes, and commit the picture.
#   scripts/screenshot.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
out="packaging/screenshots/fenetre-principale.png"
for tool in Xvfb xwininfo import; do
  command -v "$tool" >/dev/null || { echo "$tool absent : scripts/setup.sh l'installe" >&2; exit 1; }
done
if [ ! -x "$build/bin/trakola" ] || [ ! -x "$build/bin/trakola-cli" ]; then
  echo "compilez d'abord Trakola dans $build (cmake --build $build)" >&2
  exit 1
fi

work="$(mktemp -d)"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

# A few MP3 files: one MPEG-1 layer III frame header, silence to the size of a few minutes at
# 128 kbit/s, and an ID3v1 tag written by trakola-cli.
music="$work/Musique"
mkdir -p "$music/Marées" "$music/Quatuors"
add() {
  local file="$music/$1" seconds="$2"; shift 2
  { printf '\377\373\220\144'; head -c "$((seconds * 16000))" /dev/zero; } > "$file"
  TRAKOLA_DIR="$work" LC_ALL=C.UTF-8 "$build/bin/trakola-cli" tag "$@" "$file" >/dev/null
}
add "Marées/01 - Ressac.mp3" 214 --title Ressac --artist "Les Marées" --album "Basse mer" --year 2019 --genre Folk --track 1
add "Marées/02 - Vent d'ouest.mp3" 187 --title "Vent d'ouest" --artist "Les Marées" --album "Basse mer" --year 2019 --genre Folk --track 2
add "Marées/03 - Estran.mp3" 243 --title Estran --artist "Les Marées" --album "Basse mer" --year 2019 --genre Folk --track 3
add "Quatuors/Allegro.mp3" 402 --title Allegro --artist "Quatuor Lune" --album "Quatuors" --year 2021 --genre Classical
add "Quatuors/Adagio.mp3" 517 --title Adagio --artist "Quatuor Lune" --album "Quatuors" --year 2021 --genre Classical
cp "$build/share/trakola/template/Trakola.mdb" "$work/Trakola.mdb"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
export DISPLAY="$display"
# The result message is answered at once (TRAKOLA_AUTO_ANSWER): the window alone stays on screen.
TRAKOLA_DIR="$work" TRAKOLA_AUTO_ANSWER=1 TMPDIR="$work" LC_ALL=C.UTF-8 QT_QPA_PLATFORM=xcb \
  "$build/bin/trakola" "$music/Marées/02 - Vent d'ouest.mp3" 2>"$work/trakola.log" &
pids+=($!)
for _ in $(seq 100); do
  grep -q 'Recherche términée' "$work/trakola.log" && break
  sleep 0.1
done
grep -q 'Recherche términée' "$work/trakola.log" || { cat "$work/trakola.log" >&2; echo "la recherche n'a pas abouti" >&2; exit 1; }
sleep 1 # the selection shown, the window painted
window="$(xwininfo -root -tree | awk '/"Trakola - Listeur de fichiers MP3"/ {print $1; exit}')"
[ -n "$window" ] || { echo "fenêtre principale introuvable" >&2; exit 1; }
mkdir -p "$(dirname "$out")"
import -window "$window" "$work/shot.png"
# Written whole or not at all; no date in the file, so an unchanged window gives the same bytes.
convert "$work/shot.png" -strip "$out.new"
mv "$out.new" "$out"
echo "$out : $(identify -format '%wx%h' "$out")"
