#!/usr/bin/env bash
# The display the test wrapper starts: a number from :90 up that nothing else uses, and nothing of it
# left once the run is over, whether the run stops it or its server leaves by itself.
#   wine-run-display-test.sh <prefix>
set -euo pipefail

tools=$(cd "$(dirname "$0")/.." && pwd)
prefix=$1
state=$prefix.state
unset DISPLAY
export WINEPREFIX=$prefix

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
server_running() {
    local status=0
    timeout 2 wineserver -w >/dev/null 2>&1 || status=$?
    [ "$status" -eq 124 ]
}
in_use() { [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ]; }
gone_within() { # <seconds> <pid>
    for _ in $(seq $(($1 * 10))); do
        kill -0 "$2" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

"$tools/wine-run" --prefix "$prefix" --stop

# Someone else's display on the first number the wrapper could take.
other=""
for n in $(seq 90 189); do
    if ! in_use "$n"; then
        Xvfb ":$n" -screen 0 320x200x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
        other=$!
        taken=$n
        break
    fi
done
[ -n "$other" ] || fail "no free display to occupy"
trap 'kill "$other" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$taken" ] && break
    sleep 0.05
done

"$tools/wine-run" --prefix "$prefix" cmd /c exit
display=$(cat "$state/xvfb.display")
pid=$(cat "$state/xvfb.pid")
number=${display#:}
echo "display $display (pid $pid); :$taken was taken"
[ "$number" -ge 90 ] || fail "took $display, a number a desktop session may use"
[ "$number" -ne "$taken" ] || fail "took $display, which another display held"
kill -0 "$pid" 2>/dev/null || fail "the display $display is not running"

# What the test command does at its end.
"$tools/wine-run" --prefix "$prefix" --stop
! kill -0 "$pid" 2>/dev/null || fail "the display $display is still running after --stop"
! in_use "$number" || fail "the lock or socket of $display is still there after --stop"
! server_running || fail "the wineserver is still running after --stop"
kill -0 "$other" 2>/dev/null || fail "--stop ended the other display"

# Without a stop, the display leaves a while after the server does.
TRELLIS_WINESERVER_LINGER=1 "$tools/wine-run" --prefix "$prefix" cmd /c exit
pid=$(cat "$state/xvfb.pid")
gone_within 60 "$pid" || fail "the display stayed after the server had left"
echo "PASS"
