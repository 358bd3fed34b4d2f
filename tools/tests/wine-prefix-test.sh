#!/usr/bin/env bash
# The prefix scripts/run.sh makes on a fresh clone is right at once: on a screen without a window
# manager its first program already runs in a Wine desktop the size of the screen, and a text file
# opens in a program (the shell finds the .txt association); an older prefix gets the association too.
#   wine-prefix-test.sh
set -euo pipefail

tools=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
display_pid=""
cleanup() {
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

started=$("$tools/private-display" 1000x700x24)
export DISPLAY=${started% *}
display_pid=${started#* }

"$tools/wine-prefix" "$WINEPREFIX" screen

value() { # KEY NAME: the value as reg query prints it, or nothing
    local option=(/v "$2")
    [ -n "$2" ] || option=(/ve)
    wine reg query "$1" "${option[@]}" 2>/dev/null | tr -d '\r' | awk 'NF >= 3 && $2 ~ /^REG_/ { $1 = $2 = ""; sub(/^ +/, ""); print }'
}
[ "$(value 'HKCU\Software\Wine\Explorer' Desktop)" = Default ] || check "no virtual desktop is set"
[ "$(value 'HKCU\Software\Wine\Explorer\Desktops' Default)" = 1000x700 ] ||
    check "the desktop is not the screen's size: '$(value 'HKCU\Software\Wine\Explorer\Desktops' Default)'"
[ "$(value 'HKCR\.txt' '')" = txtfile ] || check ".txt is not a text file: '$(value 'HKCR\.txt' '')'"
case "$(value 'HKCR\txtfile\shell\open\command' '')" in
*notepad.exe*) ;;
*) check "text files open with nothing" ;;
esac

# The first program after the setup: its window lies in Wine's desktop window, the screen's size.
wine notepad >/dev/null 2>&1 &
desktop=""
for _ in $(seq 150); do
    desktop=$(xwininfo -root -tree 2>/dev/null | grep -i 'Wine desktop' || true)
    if [ -n "$desktop" ] && xwininfo -root -tree 2>/dev/null | grep -qi 'Notepad'; then
        break
    fi
    sleep 0.2
done
case "$desktop" in
*1000x700+0+0*) ;;
*) check "the first program does not run in a desktop of the screen's size: '${desktop:-no desktop window}'" ;;
esac

# A prefix made before the association was set gets it at the next run.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wine reg delete 'HKCR\.txt' /f >/dev/null 2>&1
"$tools/wine-prefix" "$WINEPREFIX" screen
[ "$(value 'HKCR\.txt' '')" = txtfile ] || check "an older prefix does not get the .txt association"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "a fresh prefix has the screen's desktop and the .txt association at once"
