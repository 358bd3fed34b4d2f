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
# Without a window manager Wine cannot size a maximized window (the preview); its own desktop, the size
# of the screen, stands in for one then.
mkdir -p "$WINEPREFIX"
if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    wine reg delete 'HKCU\Software\Wine\Explorer' /v Desktop /f >/dev/null 2>&1 || true
else
    screen=$(xdpyinfo 2>/dev/null | awk '/dimensions:/ && !size { size = $2 } END { print size }' || true)
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "${screen:-1280x1024}" /f >/dev/null 2>&1
fi

cd "$dist"
exec wine Trellis.exe
