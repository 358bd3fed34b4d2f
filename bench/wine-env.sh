# Sourced by the benchmarks' run.sh with $repo and $build set: runs Windows programs under the build's
# Wine prefix with the same prefix and settings as the test wrapper, which also sets the prefix up, and
# keeps one wineserver warm for the whole run so that every timed process finds it running.
export WINEPREFIX=$build/wineprefix
"$repo/tools/wine-run" --prefix "$WINEPREFIX" cmd /c exit >/dev/null 2>&1 || true
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
[ -n "${DISPLAY:-}" ] || DISPLAY=$(cat "$WINEPREFIX.state/xvfb.display" 2>/dev/null || echo :0)
export DISPLAY
wineserver -p600 >/dev/null 2>&1 || true
