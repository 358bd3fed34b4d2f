#!/usr/bin/env bash
# Installs what is missing, checks the format, builds both presets and runs every test: native (with
# sanitizers) and under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh

# The sources follow .clang-format (clang-format 14, the version it is written for); a file that drifts
# fails the run before anything is built.
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format-14 --dry-run --Werror

jobs=$(nproc)
cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
ctest --preset native -j "$jobs"

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
# However the run ends, the warm Wine servers and the displays started for them go with it: the tests'
# prefix and the two whose screens have 144 and 192 DPI.
stop_wine() {
    for prefix in wineprefix wineprefix-dpi144 wineprefix-dpi192; do
        tools/wine-run --prefix "$PWD/build/windows/$prefix" --stop
    done
}
trap stop_wine EXIT
ctest --preset windows -j "$jobs"
