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
# However the run ends, the warm Wine server and the display started for it go with it.
trap 'tools/wine-run --prefix "$PWD/build/windows/wineprefix" --stop' EXIT
ctest --preset windows -j "$jobs"
