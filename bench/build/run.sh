#!/usr/bin/env bash
# Times Trellis's Build of a project whose eight slots each hold a 600-file tree, and trellis-cli's build of
# the same project, against copying the same eight folders with xcopy /E /I /H under the same Wine prefix;
# then the builds that find a disc already there, and the disc image of a built project.
# Goals: Build at most 0.5 of xcopy's time; trellis-cli build at most 0.6 of it and no slower than Build;
# a build over an unchanged disc at most 0.05 of a first build, with one small file changed at most 0.1;
# trellis-cli image's work (save, check, build, image) over an unchanged built project at most 1.2 times
# the image writing alone.
# The Build is the real one (bench_build makes the maker over a program folder holding installer.exe, Wiz
# and Autorun.inf, creates the project, fills and ticks the slots and clicks "Build"), timed inside its
# process from the click to its end; the xcopy figure is the eight xcopy processes, each timed whole;
# trellis-cli build is its one process timed whole (--quiet, output redirected: no progress is drawn).
# The builds over an existing disc and the image are timed inside bench_disc (the disc core, as trellis-cli
# runs it, without the process start): a first build from the menu file alone, the same build again, again
# after one source file changed, the image alone, and save + check + build + image.
# All start from a target that is not there, with a warm wineserver and warm caches; each figure is the
# median of the runs. The wall time of the whole bench_build process and the start of a bare Wine process
# are printed beside them, to show what the process starts weigh.
#
#   bench/build/run.sh [build-dir] [runs]      (build dir: a configured "windows" preset build)
# OTHER_DISC="label=path ..." times other builds of bench_disc.exe (an earlier commit's, say) over the same
# project in the same run, each right after this build's, so that before and after come from one run.
# CORE_ONLY=1 leaves out Build, trellis-cli and xcopy, to time only the builds over a disc and the image.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$repo/build/windows}" && pwd)
runs=${2:-5}
slots=8
subfolders=5        # each slot folder: files at its root and in five sub-folders,
files_per_folder=100 # 100 in each: 600 files per slot
min_size=8192
max_size=20480

cmake --build "$build" --target build_bench disc_bench installer trellis_cli >/dev/null 2>&1 ||
    { echo "cannot build build_bench, disc_bench and trellis_cli in $build" >&2; exit 1; }
exe=$build/maker/bench_build.exe
disc_exe=$build/disc/bench_disc.exe

# Under the build's Wine prefix, with a warm wineserver.
source "$repo/bench/wine-env.sh"

work=$WINEPREFIX/drive_c/bench-build
win_work='C:\bench-build'
maker=$work/maker
src=$work/src
dst=$work/dst
trap 'rm -rf "$work"; wine_env_end' EXIT

echo "Making the slot trees..."
rm -rf "$work"
mkdir -p "$maker" "$src" "$work/pool"
# The program folder as users get it, beside the maker.
cp "$build/runtime/installer.exe" "$build/runtime/Autorun.inf" "$build/cli/trellis-cli.exe" "$maker/"
cp -r "$build/runtime/Wiz" "$maker/"
# A pool of files of sizes spread over 8-20 KB, from which every slot tree is made.
pool_size=13
for p in $(seq 0 $((pool_size - 1))); do
    head -c $((min_size + p * (max_size - min_size) / (pool_size - 1))) /dev/urandom >"$work/pool/$p"
done
slot_tree=$src/Slot1
mkdir -p "$slot_tree"
n=0
for folder in "" $(seq -f 'Part%g' 1 $subfolders); do
    mkdir -p "$slot_tree/$folder"
    for f in $(seq 1 $files_per_folder); do
        name=file$f.dat
        [ -n "$folder" ] || [ "$f" -ne 1 ] || name=setup.exe
        cp "$work/pool/$((n % pool_size))" "$slot_tree/$folder/$name"
        n=$((n + 1))
    done
done
for slot in $(seq 2 $slots); do
    cp -r "$slot_tree" "$src/Slot$slot"
done
rm -rf "$work/pool"
file_count=$(find "$slot_tree" -type f | wc -l)
echo "Slots: $slots trees of $file_count files in $((subfolders + 1)) folders, $(du -sh "$slot_tree" | cut -f1) each ($(du -sh "$src" | cut -f1) in all)"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Checks that every slot's tree arrived whole under <folder>/Inst0<N>.
check_slots() {
    local folder=$1 tool=$2 slot copied
    for slot in $(seq 1 $slots); do
        copied=$(find "$folder/Inst0$slot" -type f 2>/dev/null | wc -l)
        [ "$copied" -eq "$file_count" ] || { echo "$tool: Inst0$slot holds $copied of $file_count files" >&2; exit 1; }
    done
}

action_files=()
for slot in $(seq 1 $slots); do
    action_files+=("$win_work\\src\\Slot$slot\\setup.exe")
done

# One Build from a project folder that is not there: prints the time inside, then the process's wall time.
build_once() {
    rm -rf "$maker/Demo"
    sync
    local start end inside
    start=$(now_ms)
    inside=$(wine "$exe" "$win_work\\maker\\" Demo "${action_files[@]}" 2>"$work/err") ||
        { echo "bench_build failed: $(cat "$work/err")" >&2; exit 1; }
    end=$(now_ms)
    check_slots "$maker/Demo" Build
    echo "$inside $((end - start))"
}

# The eight folders copied by eight xcopy processes into a target that is not there: the sum of their times.
xcopy_once() {
    rm -rf "$dst"
    mkdir -p "$dst"
    sync
    local total=0 slot start end
    for slot in $(seq 1 $slots); do
        start=$(now_ms)
        wine xcopy /E /I /H "$win_work\\src\\Slot$slot" "$win_work\\dst\\Inst0$slot" >/dev/null 2>&1
        end=$(now_ms)
        total=$((total + end - start))
    done
    check_slots "$dst" xcopy
    echo $total
}

# trellis-cli's project, made once with new and set; each build starts from its menu file alone.
cli="$win_work\\maker\\trellis-cli.exe"
cli_project="$win_work\\maker\\Cli"
wine "$cli" new "$cli_project" --quiet >/dev/null 2>"$work/err" || { echo "trellis-cli new failed: $(cat "$work/err")" >&2; exit 1; }
cli_values=()
for slot in $(seq 1 $slots); do
    cli_values+=("slot$slot.caption=Slot $slot" "slot$slot.action=${action_files[$((slot - 1))]}" "slot$slot.visible=true")
done
wine "$cli" set "$cli_project" --quiet "${cli_values[@]}" >/dev/null 2>"$work/err" ||
    { echo "trellis-cli set failed: $(cat "$work/err")" >&2; exit 1; }

# The disc core's project, made the same way.
core_project="$win_work\\maker\\Core"
wine "$cli" new "$core_project" --quiet >/dev/null 2>"$work/err" || { echo "trellis-cli new failed: $(cat "$work/err")" >&2; exit 1; }
wine "$cli" set "$core_project" --quiet "${cli_values[@]}" >/dev/null 2>"$work/err" ||
    { echo "trellis-cli set failed: $(cat "$work/err")" >&2; exit 1; }
win_iso="$win_work\\Core.iso"

# bench_disc <command> <arguments>: prints the time inside the process, of $disc_now.
disc_now=$disc_exe
disc_once() {
    sync
    wine "$disc_now" "$@" 2>"$work/err" || { echo "bench_disc $1 failed: $(cat "$work/err")" >&2; exit 1; }
}
other_labels=()
declare -A other_exe
for other in ${OTHER_DISC:-}; do
    label=${other%%=*}
    other_labels+=("$label")
    other_exe[$label]=$work/bench_disc-$label.exe
    cp "${other#*=}" "${other_exe[$label]}"
done
core_only=${CORE_ONLY:-0}
core_first() {
    find "$maker/Core" -mindepth 1 -maxdepth 1 ! -name InstAP.Lum -exec rm -rf {} +
    disc_once build "$core_project" "$win_work\\maker\\"
}
core_again() { disc_once build "$core_project" "$win_work\\maker\\"; }
# One small file of slot 1 changes size and time.
core_one_changed() {
    echo "changed $(date +%s%N)" >>"$src/Slot1/Part1/file7.dat"
    core_again
}
image_alone() { disc_once image "$core_project" "$win_iso"; }
build_and_image() { disc_once build-image "$core_project" "$win_work\\maker\\" "$win_iso"; }
# trellis-cli build over the disc as it is, the process timed whole.
cli_again() {
    sync
    local start end
    start=$(now_ms)
    wine "$cli" build "$cli_project" --quiet >"$work/out" 2>"$work/err" ||
        { echo "trellis-cli build failed: $(cat "$work/err")" >&2; exit 1; }
    end=$(now_ms)
    echo $((end - start))
}

# trellis-cli build from the menu file alone.
cli_once() {
    find "$maker/Cli" -mindepth 1 -maxdepth 1 ! -name InstAP.Lum -exec rm -rf {} +
    cli_again
    check_slots "$maker/Cli" trellis-cli
}

wine_start_once() {
    local start end
    start=$(now_ms)
    wine cmd /c exit >/dev/null 2>&1 || true
    end=$(now_ms)
    echo $((end - start))
}

# One warm-up round, which also checks that both do the whole job.
if [ "$core_only" != 1 ]; then
    build_once >/dev/null
    cli_once >/dev/null
    xcopy_once >/dev/null
fi
core_first >/dev/null
build_and_image >/dev/null
for label in "${other_labels[@]}"; do
    disc_now=${other_exe[$label]}
    core_first >/dev/null
    build_and_image >/dev/null
done
disc_now=$disc_exe
declare -A other_first other_again other_one other_alone other_work

echo "Timing $runs runs of each..."
build_inside=""
build_process=""
xcopy_total=""
cli_total=""
wine_start=""
first_core=""
again_core=""
one_core=""
again_cli=""
image_only=""
image_work=""
for _ in $(seq 1 "$runs"); do
    if [ "$core_only" != 1 ]; then
        build_once >"$work/result"
        read -r inside outer <"$work/result"
        build_inside+="$inside "
        build_process+="$outer "
        cli_total+="$(cli_once) "
        xcopy_total+="$(xcopy_once) "
        wine_start+="$(wine_start_once) "
    fi
    first_core+="$(core_first) "
    check_slots "$maker/Core" bench_disc
    again_core+="$(core_again) "
    one_core+="$(core_one_changed) "
    if [ "$core_only" != 1 ]; then
        again_cli+="$(cli_again) "
        check_slots "$maker/Cli" "trellis-cli build again"
    fi
    image_only+="$(image_alone) "
    image_work+="$(build_and_image) "
    for label in "${other_labels[@]}"; do
        disc_now=${other_exe[$label]}
        other_first[$label]+="$(core_first) "
        check_slots "$maker/Core" "bench_disc $label"
        other_again[$label]+="$(core_again) "
        other_one[$label]+="$(core_one_changed) "
        other_alone[$label]+="$(image_alone) "
        other_work[$label]+="$(build_and_image) "
        disc_now=$disc_exe
    done
done
# Every run's figures, for the spread.
echo "runs (ms): first build: $first_core| again: $again_core| one changed: $one_core| image alone: $image_only| save+check+build+image: $image_work"
for label in "${other_labels[@]}"; do
    echo "runs of $label (ms): first build: ${other_first[$label]}| again: ${other_again[$label]}| one changed: ${other_one[$label]}| image alone: ${other_alone[$label]}| save+check+build+image: ${other_work[$label]}"
done
med() { echo "$1" | tr ' ' '\n' | grep . | median; }
goal() { awk -v a="$1" -v b="$2" -v g="$3" 'BEGIN { r = a / b; printf "%.3f (goal <= %s: %s)", r, g, (r <= g) ? "goal met" : "GOAL MISSED" }'; }
# The builds over a disc already there and the image: <label> <first> <again> <one changed> <alone> <work>.
core_figures() {
    local first again one alone work_ms
    first=$(med "$2")
    again=$(med "$3")
    one=$(med "$4")
    alone=$(med "$5")
    work_ms=$(med "$6")
    echo
    printf '%-44s %8s ms\n' "first build (bench_disc $1, inside)" "$first"
    printf '%-44s %8s ms\n' "build again, nothing changed" "$again"
    printf '%-44s %8s ms\n' "build again, one small file changed" "$one"
    printf '%-44s %8s ms\n' "image of the built folder alone" "$alone"
    printf '%-44s %8s ms\n' "save + check + build + image, unchanged" "$work_ms"
    echo "build again, nothing changed / first build: $(goal "$again" "$first" 0.05)"
    echo "build again, one file changed / first build: $(goal "$one" "$first" 0.1)"
    echo "trellis-cli image's work / image alone: $(goal "$work_ms" "$alone" 1.2)"
}
if [ "$core_only" != 1 ]; then
    inside=$(med "$build_inside")
    outer=$(med "$build_process")
    xcopy=$(med "$xcopy_total")
    cli_build=$(med "$cli_total")
    start=$(med "$wine_start")
    ratio=$(awk -v a="$inside" -v b="$xcopy" 'BEGIN { printf "%.2f", a / b }')
    verdict=$(awk -v r="$ratio" 'BEGIN { print (r <= 0.5) ? "goal met" : "GOAL MISSED" }')
    cli_ratio=$(awk -v a="$cli_build" -v b="$xcopy" 'BEGIN { printf "%.2f", a / b }')
    cli_verdict=$(awk -v r="$cli_ratio" 'BEGIN { print (r <= 0.6) ? "goal met" : "GOAL MISSED" }')
    cli_vs_build=$(awk -v a="$cli_build" -v b="$inside" 'BEGIN { printf "%.2f", a / b }')
    cli_vs_verdict=$(awk -v r="$cli_vs_build" 'BEGIN { print (r <= 1.0) ? "goal met" : "GOAL MISSED" }')

    echo
    printf '%-44s %8s ms\n' "Build (click to end, inside the process)" "$inside"
    printf '%-44s %8s ms\n' "bench_build process, whole" "$outer"
    printf '%-44s %8s ms\n' "trellis-cli build --quiet, process whole" "$cli_build"
    printf '%-44s %8s ms\n' "xcopy /E /I /H, $slots processes" "$xcopy"
    printf '%-44s %8s ms\n' "a bare Wine process (cmd /c exit)" "$start"
    echo
    echo "Build / xcopy: $ratio (goal <= 0.5: $verdict)"
    echo "trellis-cli build / xcopy: $cli_ratio (goal <= 0.6: $cli_verdict)"
    echo "trellis-cli build (whole process) / Build (inside): $cli_vs_build (goal <= 1.0: $cli_vs_verdict)"

    echo
    printf '%-44s %8s ms\n' "trellis-cli build again, process whole" "$(med "$again_cli")"
fi
core_figures this "$first_core" "$again_core" "$one_core" "$image_only" "$image_work"
for label in "${other_labels[@]}"; do
    core_figures "$label" "${other_first[$label]}" "${other_again[$label]}" "${other_one[$label]}" \
        "${other_alone[$label]}" "${other_work[$label]}"
done
