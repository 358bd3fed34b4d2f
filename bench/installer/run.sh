#!/usr/bin/env bash
# How fast installer.exe shows its painted menu, against a bare Win32 window under the same warm Wine,
# and how large installer.exe is. Goals: at most 1.3 times the bare window's start, at most 320 KiB.
#   bench/installer/run.sh [runs]        (BUILD_DIR=build/windows by default)
set -euo pipefail
cd "$(dirname "$0")/../.."

runs=${1:-15}
build=${BUILD_DIR:-build/windows}
[ -f "$build/CMakeCache.txt" ] || cmake --preset windows -B "$build" >/dev/null
cmake --build "$build" --target installer >/dev/null

# Under the build's Wine prefix, as the other benchmarks.
repo=$PWD
build=$(cd "$build" && pwd)
source bench/wine-env.sh
trap wine_env_end EXIT

work=$build/bench-installer
rm -rf "$work"
mkdir -p "$work/disc" "$work/bare"
cxx="x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -s -static -municode -DUNICODE -D_UNICODE"
$cxx -mconsole -o "$work/startup_timer.exe" bench/installer/startup_timer.cpp
$cxx -mwindows -o "$work/bare/bare_window.exe" bench/installer/bare_window.cpp

# The menu as a disc shows it: the sample menu, the Exit pictures and the program.
cp -r resources/sample-disc/. "$work/disc/"
cp -r resources/disc/. "$work/disc/"
cp "$build/runtime/installer.exe" "$work/disc/"
# The sample menu names a logo; any picture of ours stands in when the sample has none.
logo=$(sed -n 's/^DemoFileName=.*[\\:]//p; s/^DemoFileName=\([^\\:]*\)$/\1/p' "$work/disc/InstAP.Lum" | tr -d '\r' | head -n 1)
if [ -n "$logo" ] && [ ! -f "$work/disc/InstDemo/$logo" ]; then
    mkdir -p "$work/disc/InstDemo"
    cp resources/granite.bmp "$work/disc/InstDemo/$logo"
fi

windows_path() { echo "Z:$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" | tr / '\\'; }

results=$(tools/wine-run --prefix "$build/wineprefix" "$work/startup_timer.exe" "$runs" \
    "$(windows_path "$work/disc/installer.exe")" "Install Wizard" \
    "$(windows_path "$work/bare/bare_window.exe")" "Bare Window")
echo "$results"

installer_ms=$(echo "$results" | awk -F'\t' 'NR == 1 { split($2, f, " "); print f[2] }')
bare_ms=$(echo "$results" | awk -F'\t' 'NR == 2 { split($2, f, " "); print f[2] }')
size=$(stat -c %s "$build/runtime/installer.exe")

status=0
ratio=$(awk -v a="$installer_ms" -v b="$bare_ms" 'BEGIN { printf "%.2f", a / b }')
echo "start to painted menu: ${installer_ms} ms against ${bare_ms} ms for a bare window, ratio ${ratio} (goal at most 1.3) over $runs runs"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.3) }' || { echo "  over the goal"; status=1; }
echo "installer.exe: $size bytes, $((size / 1024)) KiB (goal at most 320 KiB)"
[ "$size" -le $((320 * 1024)) ] || { echo "  over the goal"; status=1; }
exit $status
