#!/usr/bin/env bash
# The editor during a Build of one slot holding a 2 GB file (sparse at the source) and 5,000 small files:
# the longest wait of WM_NULL, sent every 50 ms from another process, for the editor to answer (goal
# <= 100 ms), and the time from Cancel to the end of the work (goal <= 1 s), for a Cancel while the small
# files are copied and one while the large file is. bench_editor makes the maker in its process, creates the
# project, fills the slot, starts the pinging process and clicks "Build"; Cancel is the progress window's
# button, pressed from another thread. Each figure is the median of the runs.
#
#   bench/editor/run.sh [build-dir] [runs]      (build dir: a configured "windows" preset build)
#
# BASE_EXE=<another build's bench_editor.exe> times that build's whole Build in the same runs, beside
# this one (say the commit before the Build left the window's thread; its Build has no Cancel).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$repo/build/windows}" && pwd)
runs=${2:-3}
small_files=5000
large_gb=2

cmake --build "$build" --target editor_bench installer >/dev/null 2>&1 ||
    { echo "cannot build editor_bench in $build" >&2; exit 1; }
exe=$build/maker/bench_editor.exe

source "$repo/bench/wine-env.sh"

work=$WINEPREFIX/drive_c/bench-editor
win_work='C:\bench-editor'
maker=$work/maker
trap 'rm -rf "$work"; wine_env_end' EXIT

echo "Making the slot: $small_files small files and a $large_gb GB file..."
rm -rf "$work"
mkdir -p "$maker" "$work/src/Slot"
cp "$build/runtime/installer.exe" "$build/runtime/Autorun.inf" "$maker/"
cp -r "$build/runtime/Wiz" "$maker/"
head -c 4096 /dev/urandom >"$work/pool"
for i in $(seq -w 1 $small_files); do
    cp "$work/pool" "$work/src/Slot/small$i.dat"
done
rm "$work/pool"
echo MZ >"$work/src/Slot/setup.exe"
# Named to come after the small files in the walk's order.
truncate -s ${large_gb}G "$work/src/Slot/zz-large.bin"
action="$win_work\\src\\Slot\\setup.exe"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One Build from a project folder that is not there: "<build ms> <cancel to end ms or -> <pings> <longest ms>".
build_with() {
    local program=$1
    shift
    rm -rf "$maker/Demo"
    sync
    wine "$program" build "$win_work\\maker\\" Demo "$action" "$@" 2>"$work/err" ||
        { echo "bench_editor failed: $(cat "$work/err")" >&2; exit 1; }
}
build_once() { build_with "$exe" "$@"; }

build_once >/dev/null # warm-up, which also checks the whole build

base=() base_wait=()
whole=() whole_wait=() small_cancel=() small_wait=() large_cancel=() large_wait=()
# The small files take the first seconds; the large file is copied last.
small_at=${SMALL_CANCEL_MS:-1000}
for _ in $(seq 1 "$runs"); do
    read -r ms _ _ longest < <(build_once)
    whole+=("$ms") whole_wait+=("$longest")
    large_at=$((ms - ms / 4))
    read -r _ cancel _ longest < <(build_once "$small_at")
    small_cancel+=("$cancel") small_wait+=("$longest")
    read -r _ cancel _ longest < <(build_once "$large_at")
    large_cancel+=("$cancel") large_wait+=("$longest")
    if [ -n "${BASE_EXE:-}" ]; then
        read -r ms _ _ longest < <(build_with "$BASE_EXE")
        base+=("$ms") base_wait+=("$longest")
    fi
done
med() { printf '%s\n' "$@" | median; }
verdict() { awk -v v="$1" -v g="$2" 'BEGIN { print (v <= g) ? "goal met" : "GOAL MISSED" }'; }

echo
printf '%-58s %8s ms\n' "Build, whole" "$(med "${whole[@]}")"
printf '%-58s %8s ms  (goal <= 100: %s)\n' "longest answer to WM_NULL during the whole Build" \
    "$(med "${whole_wait[@]}")" "$(verdict "$(med "${whole_wait[@]}")" 100)"
printf '%-58s %8s ms  (goal <= 1000: %s)\n' "Cancel to end, among the small files (at ${small_at} ms)" \
    "$(med "${small_cancel[@]}")" "$(verdict "$(med "${small_cancel[@]}")" 1000)"
printf '%-58s %8s ms\n' "  longest answer to WM_NULL in that run" "$(med "${small_wait[@]}")"
printf '%-58s %8s ms  (goal <= 1000: %s)\n' "Cancel to end, inside the large file (3/4 of the Build)" \
    "$(med "${large_cancel[@]}")" "$(verdict "$(med "${large_cancel[@]}")" 1000)"
printf '%-58s %8s ms\n' "  longest answer to WM_NULL in that run" "$(med "${large_wait[@]}")"
if [ -n "${BASE_EXE:-}" ]; then
    printf '%-58s %8s ms\n' "BASE_EXE: Build, whole" "$(med "${base[@]}")"
    printf '%-58s %8s ms\n' "BASE_EXE: longest answer to WM_NULL during the whole Build" "$(med "${base_wait[@]}")"
fi
