#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the program, the tests and the benchmarks need.
# Non-interactive and idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-multimedia-dev libqt6multimedia6 qt6-qpa-plugins libqt6svg6 libgl-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good pulseaudio
  libgtest-dev libgmock-dev libbenchmark-dev
  libxlsxwriter-dev sqlite3 libsqlite3-dev libsqlitecpp-dev ccache
  zlib1g-dev
  xvfb xauth imagemagick fonts-dejavu-core qt6-translations-l10n desktop-file-utils appstream
  attr dosfstools mtools
  mp3info hyperfine python3 util-linux procps poppler-utils
  fonts-liberation2
  libtag1-dev lame
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
