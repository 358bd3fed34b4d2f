# Sourced by the benchmarks' run.sh with $repo and $build set: runs Windows programs under the build's
# Wine prefix with the same prefix and settings as the test wrapper, which also sets the prefix up, and
# keeps one wineserver warm for the whole run so that every timed process finds it running.
# wine_env_end, called from the benchmark's exit trap, ends that server and the display started with it,
# unless something else (a test run) was already using the prefix when the benchmark began.
export WINEPREFIX=$build/wineprefix
wine_env_owned=yes
wine_env_status=0
timeout 2 wineserver -w >/dev/null 2>&1 || wine_env_status=$?
if [ "$wine_env_status" -eq 124 ]; then
    wine_env_owned=no
fi
wine_env_end() {
    if [ "$wine_env_owned" = yes ]; then
        "$repo/tools/wine-run" --prefix "$WINEPREFIX" --stop
    fi
}
"$repo/tools/wine-run" --prefix "$WINEPREFIX" cmd /c exit >/dev/null 2>&1 || true
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
[ -n "${DISPLAY:-}" ] || DISPLAY=$(cat "$WINEPREFIX.state/xvfb.display")
export DISPLAY
wineserver -p600 >/dev/null 2>&1 || true
