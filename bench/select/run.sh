#!/usr/bin/env bash
# Selecting a file in the main window (click to panels filled and repainted, offscreen), over the
# benchmark corpus, warm page cache. Reference: the core function that computes the texts of the
# panels (panelTextsFor); no goal: the ratio and the detail tell where the click's time goes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=bench/common/prologue.sh
. "$here/../common/prologue.sh" trakola-bench-select
QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$bin/trakola-bench-select" "$CORPUS" \
  --files "${FILES:-2000}" --runs "${RUNS:-5}" 2>/dev/null
