#!/usr/bin/env bash
# Builds the Windows programs and their program folder (build/windows/dist) and starts Trellis there,
# under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh

if [ -z "${DISPLAY:-}" ]; then
    echo "run: there is no X display (DISPLAY is not set), so no window can be shown." >&2
    echo "run: start it from a desktop session, or give it a virtual one: xvfb-run -a bash scripts/run.sh" >&2
    exit 1
fi

cmake --preset windows >/dev/null
cmake --build --preset windows --target dist
dist=build/windows/dist

# A prefix of its own, so the user's ~/.wine is left alone.
export WINEPREFIX=$PWD/build/wineprefix-run
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
tools/wine-prefix "$WINEPREFIX" screen

cd "$dist"
exec wine Trellis.exe
