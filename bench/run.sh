#!/usr/bin/env bash
# Builds the project, makes the benchmark corpus once, then runs every benchmark topic (bench/*/run.sh).
# Each prints its measurements next to a reference run made in the same go, with the ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
export TRAKOLA_BUILD="$PWD/build"
export TRAKOLA_CORPUS="${TRAKOLA_CORPUS:-$PWD/bench/corpus}"
for topic in bench/*/run.sh; do
  echo "== ${topic%/run.sh}"
  bash "$topic"
done
