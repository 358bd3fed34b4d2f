# Sourced by the screenshot scripts: a work folder, a Wine prefix for screenshots in the build folder
# $build and a display of our own the size of the tests' virtual desktop, all removed on exit. With DPI set
# (144, 192), the prefix's screen has that DPI and desktop and display are as much larger.
# Sets work, prefix, dpi, dpi_suffix (empty at 96, "-192dpi") and DISPLAY.
work=$(mktemp -d)
xvfb_pid=""
dpi=${DPI:-96}
dpi_suffix=""
prefix=$root/$build/wineprefix-screenshot
if [ "$dpi" != 96 ]; then
    dpi_suffix="-${dpi}dpi"
    prefix=$root/$build/wineprefix-screenshot$dpi_suffix
fi
cleanup() {
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

started=$("$root/tools/private-display" "$((1280 * dpi / 96))x$((1024 * dpi / 96))x24")
xvfb_pid=${started#* }
export DISPLAY=${started% *}
