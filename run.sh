#!/usr/bin/env bash
# Builds Trakola (installing the packages it needs first) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRAKOLA_BUILD_BENCH=OFF >/dev/null
cmake --build build -j"$(nproc)" --target trakola trakola-cli
exec build/bin/trakola "$@"
