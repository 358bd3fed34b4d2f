#!/usr/bin/env bash
# Installs what is missing, builds both presets and runs every test: native (with sanitizers) and under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh

jobs=$(nproc)
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
status=0
ctest --preset windows -j "$jobs" || status=$?

# Let the warm Wine server (and the display it brought) go now rather than later.
WINEPREFIX=$PWD/build/windows/wineprefix wineserver -k 2>/dev/null || true
exit $status
