# Sourced by the screenshot scripts: a work folder, a Wine prefix for screenshots in the build folder
# $build and a display of our own the size of the tests' virtual desktop, all removed on exit.
# Sets work, prefix and DISPLAY.
work=$(mktemp -d)
xvfb_pid=""
prefix=$root/$build/wineprefix-screenshot
cleanup() {
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

started=$("$root/tools/private-display" 1280x1024x24)
xvfb_pid=${started#* }
export DISPLAY=${started% *}
