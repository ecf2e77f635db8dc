#!/usr/bin/env bash
# Installs the Debian 12 packages Trakola needs.
#   scripts/setup.sh run   what building and running the program need (./run.sh)
#   scripts/setup.sh       that, and what the tests, benchmarks, fuzzing and packaging need (./test.sh)
#   scripts/setup.sh --list [run]   prints the package names, one a line, and installs nothing
# Non-interactive and idempotent: when everything is present it only checks and returns. Another
# package manager at work (unattended upgrades, a second terminal) is waited for, not failed on.
set -euo pipefail

# Building and running: compiler, Qt, the catalogue and spreadsheet libraries, GStreamer and the
# plug-ins that play MP3 files (playbin, the MP3 decoder, the PulseAudio sink), the fonts the windows and the printed report are laid out with, Qt's own
# French texts.
run_packages=(
  build-essential cmake pkg-config ccache
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 qt6-svg-dev libgl-dev
  libxlsxwriter-dev libminizip-dev zlib1g-dev sqlite3 libsqlite3-dev libsqlitecpp-dev libglib2.0-dev libtag1-dev
  libgstreamer1.0-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-dejavu-core fonts-liberation2 qt6-translations-l10n
)
# Tests, benchmarks, sanitizers and fuzzing, the desktop-file and package checks; LibreOffice reads the
# exported workbooks back.
test_packages=(
  clang libclang-rt-14-dev
  qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  pulseaudio pulseaudio-utils sox
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils imagemagick desktop-file-utils appstream
  attr dosfstools mtools
  mp3info hyperfine python3 util-linux procps poppler-utils locales time
  dpkg-dev man-db bsdextrautils lame lintian libreoffice-calc-nogui
  shellcheck clang-tidy
)

list_only=false
if [ "${1:-}" = --list ]; then
  list_only=true
  shift
fi
case "${1:-all}" in
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "Utilisation : scripts/setup.sh [--list] [run]" >&2; exit 2 ;;
esac
if $list_only; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  # Wait up to ten minutes for the package lock held by another apt or dpkg.
  apt=(apt-get -o DPkg::Lock::Timeout=600 -qq)
  $SUDO "${apt[@]}" update
  $SUDO "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
fi
