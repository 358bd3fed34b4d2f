#!/usr/bin/env bash
# How fast installer.exe shows its painted menu, against a bare Win32 window under the same warm Wine,
# and how large installer.exe is. Goals: at most 1.3 times the bare window's start, at most 320 KiB.
# The floor window is the bare window plus the system's part of the menu's start (its libraries, manifest,
# COM apartment, common controls and as many plain child windows): no build of ours can start faster.
#   bench/installer/run.sh [runs]        (BUILD_DIR=build/windows by default)
# OTHER_EXES="label=path ..." times other builds of installer.exe in the same run, each in a disc folder of
# its own, taking turns with this build and the bare window, so that before and after come from one run.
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
mkdir -p "$work/disc" "$work/bare" "$work/floor"
cxx="x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -s -static -municode -DUNICODE -D_UNICODE"
$cxx -mconsole -o "$work/startup_timer.exe" bench/installer/startup_timer.cpp
$cxx -mwindows -o "$work/bare/bare_window.exe" bench/installer/bare_window.cpp
x86_64-w64-mingw32-windres -I . bench/installer/floor_window.rc -O coff -o "$work/floor/manifest.o"
$cxx -mwindows -o "$work/floor/floor_window.exe" bench/installer/floor_window.cpp "$work/floor/manifest.o" \
    -lcomctl32 -lole32 -lshell32 -lmsimg32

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

targets=("$(windows_path "$work/disc/installer.exe")" "Install Wizard"
    "$(windows_path "$work/bare/bare_window.exe")" "Bare Window"
    "$(windows_path "$work/floor/floor_window.exe")" "Floor Window")
labels=()
for other in ${OTHER_EXES:-}; do
    label=${other%%=*}
    mkdir -p "$work/other"
    cp -r "$work/disc" "$work/other/$label"
    cp "${other#*=}" "$work/other/$label/installer.exe"
    targets+=("$(windows_path "$work/other/$label/installer.exe")" "Install Wizard")
    labels+=("$label")
done

results=$(tools/wine-run --prefix "$build/wineprefix" "$work/startup_timer.exe" "$runs" "${targets[@]}")
echo "$results"
median() { echo "$results" | awk -F'\t' -v n="$1" 'NR == n { split($2, f, " "); print f[2] }'; }
for i in "${!labels[@]}"; do
    other_ms=$(median $((i + 4)))
    other_size=$(stat -c %s "$work/other/${labels[$i]}/installer.exe")
    echo "${labels[$i]}: ${other_ms} ms, ratio $(awk -v a="$other_ms" -v b="$(median 2)" 'BEGIN { printf "%.2f", a / b }'), $other_size bytes"
done

installer_ms=$(median 1)
bare_ms=$(median 2)
floor_ms=$(median 3)
size=$(stat -c %s "$build/runtime/installer.exe")

status=0
ratio=$(awk -v a="$installer_ms" -v b="$bare_ms" 'BEGIN { printf "%.2f", a / b }')
echo "start to painted menu: ${installer_ms} ms against ${bare_ms} ms for a bare window, ratio ${ratio} (goal at most 1.3) over $runs runs"
echo "floor (the system's part alone): ${floor_ms} ms, ratio $(awk -v a="$floor_ms" -v b="$bare_ms" 'BEGIN { printf "%.2f", a / b }')"
awk -v r="$ratio" 'BEGIN { exit !(r <= 1.3) }' || { echo "  over the goal"; status=1; }
echo "installer.exe: $size bytes, $((size / 1024)) KiB (goal at most 320 KiB)"
[ "$size" -le $((320 * 1024)) ] || { echo "  over the goal"; status=1; }
exit $status
