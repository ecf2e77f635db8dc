#!/usr/bin/env bash
# Builds Trakola (installing first only the packages that building and running need) and starts it.
# Arguments go to the program (./run.sh --help).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh run
# shellcheck source=scripts/ccache.sh
. scripts/ccache.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAKOLA_BUILD_TESTS=OFF -DTRAKOLA_BUILD_BENCH=OFF \
  "${launcher[@]}" >/dev/null
cmake --build build -j"$(nproc)" --target trakola trakola-cli
exec build/bin/trakola "$@"
