#!/usr/bin/env bash
# Times the tree copy and the tree delete against the platform's own tools under the same Wine prefix:
#   CopyTree (clear-first)  vs  xcopy /E /I /H         goal: at most 0.8 of xcopy's time
#   DeleteTree              vs  cmd /c rmdir /S /Q     goal: at most 0.5 of rmdir's time
# with cp -r / rm -rf on the host as the physical reference. Every tool runs as its own Wine process
# against the same tree with a warm wineserver and warm caches; each figure is the median of the runs.
# Every copy goes into a target that is not there yet and every delete takes a fresh full copy, made on
# the host beforehand and not timed.
#
#   bench/foldertree/run.sh [build-dir] [runs]      (build dir: a configured "windows" preset build)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$repo/build/windows}" && pwd)
runs=${2:-5}
folders_per_level=10 # three levels: 10 x 10 x 10 leaf folders
files_per_leaf=5
file_size=20480

cmake --build "$build" --target foldertree_bench >/dev/null 2>&1 || { echo "cannot build foldertree_bench in $build" >&2; exit 1; }
exe=$build/foldertree/bench_foldertree.exe

# Under the build's Wine prefix, with a warm wineserver.
source "$repo/bench/wine-env.sh"

work=$WINEPREFIX/drive_c/bench-foldertree
win_work='C:\bench-foldertree'
src=$work/src
dst=$work/dst
trap 'rm -rf "$work"; wine_env_end' EXIT

echo "Making the tree..."
rm -rf "$work"
mkdir -p "$work/leaf"
for f in $(seq 1 $files_per_leaf); do
    head -c $file_size /dev/urandom >"$work/leaf/file$f.dat"
done
for a in $(seq 1 $folders_per_level); do
    for b in $(seq 1 $folders_per_level); do
        mkdir -p "$src/Top$a/Mid$b"
        for c in $(seq 1 $folders_per_level); do
            cp -r "$work/leaf" "$src/Top$a/Mid$b/Leaf$c"
        done
    done
done
file_count=$(find "$src" -type f | wc -l)
folder_count=$(find "$src" -type d | wc -l)
size=$(du -sh "$src" | cut -f1)
echo "Tree: $file_count files of $file_size bytes in $folder_count folders ($size)"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# time_it <prepare> <command...>: prints the wall time of the command in ms after running <prepare>;
# what the command printed is left in $work/out.
time_it() {
    local prepare=$1
    shift
    $prepare
    sync
    local start end
    start=$(now_ms)
    "$@" >"$work/out" 2>/dev/null || true
    end=$(now_ms)
    echo $((end - start))
}

no_target() { rm -rf "$dst"; }
full_target() { rm -rf "$dst" && cp -r "$src" "$dst"; }
check_copy() {
    local copied
    copied=$(find "$dst" -type f 2>/dev/null | wc -l)
    [ "$copied" -eq "$file_count" ] || { echo "$1 copied $copied of $file_count files" >&2; exit 1; }
}
check_gone() { [ ! -e "$dst" ] || { echo "$1 left $dst behind" >&2; exit 1; }; }

copytree() { wine "$exe" copy "$win_work\\src" "$win_work\\dst"; }
deletetree() { wine "$exe" delete "$win_work\\dst"; }
xcopy_tree() { wine xcopy /E /I /H "$win_work\\src" "$win_work\\dst"; }
rmdir_tree() { wine cmd /c rmdir /S /Q "$win_work\\dst"; }
cp_tree() { cp -r "$src" "$dst"; }
rm_tree() { rm -rf "$dst"; }

# One warm-up round, which also checks that every tool does the whole job.
for tool in copytree xcopy_tree cp_tree; do
    time_it no_target $tool >/dev/null
    check_copy $tool
done
for tool in deletetree rmdir_tree rm_tree; do
    time_it full_target $tool >/dev/null
    check_gone $tool
done

# Our tool also reports the operation alone, without the start of a Wine process ("inside").
declare -A times inside
echo "Timing $runs runs of each..."
for _ in $(seq 1 "$runs"); do
    for tool in copytree xcopy_tree cp_tree; do
        times[$tool]+="$(time_it no_target $tool) "
        [ $tool != copytree ] || inside[$tool]+="$(head -n 1 "$work/out") "
    done
    for tool in deletetree rmdir_tree rm_tree; do
        times[$tool]+="$(time_it full_target $tool) "
        [ $tool != deletetree ] || inside[$tool]+="$(head -n 1 "$work/out") "
    done
done
inside_copy=$(echo "${inside[copytree]}" | tr ' ' '\n' | grep . | median)
inside_delete=$(echo "${inside[deletetree]}" | tr ' ' '\n' | grep . | median)

declare -A med
for tool in "${!times[@]}"; do
    med[$tool]=$(echo "${times[$tool]}" | tr ' ' '\n' | grep . | median)
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
verdict() { awk -v r="$1" -v g="$2" 'BEGIN { print (r <= g) ? "goal met" : "GOAL MISSED" }'; }
copy_ratio=$(ratio "${med[copytree]}" "${med[xcopy_tree]}")
delete_ratio=$(ratio "${med[deletetree]}" "${med[rmdir_tree]}")

echo
printf '%-34s %8s ms   (inside the process: %s ms)\n' "CopyTree, clear-first" "${med[copytree]}" "$inside_copy"
printf '%-34s %8s ms\n' "xcopy /E /I /H" "${med[xcopy_tree]}"
printf '%-34s %8s ms\n' "cp -r (host)" "${med[cp_tree]}"
printf '%-34s %8s ms   (inside the process: %s ms)\n' "DeleteTree" "${med[deletetree]}" "$inside_delete"
printf '%-34s %8s ms\n' "cmd /c rmdir /S /Q" "${med[rmdir_tree]}"
printf '%-34s %8s ms\n' "rm -rf (host)" "${med[rm_tree]}"
echo
echo "CopyTree / xcopy:   $copy_ratio (goal <= 0.8: $(verdict "$copy_ratio" 0.8))"
echo "DeleteTree / rmdir: $delete_ratio (goal <= 0.5: $(verdict "$delete_ratio" 0.5))"
