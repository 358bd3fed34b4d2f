#!/usr/bin/env bash
# Times our image writer (make_iso, an optimised native build of isoimage/), without and with its UDF tree,
# against genisoimage -J -r and genisoimage -J -r -udf on the same folder, side by side in one run: 5,000
# files, 100 MB in 50 folders, each figure the median of the runs, alternating the four, after one warm-up
# of each (the folder in the page cache). Then the peak memory (maximum resident set, /usr/bin/time -v)
# over 100,000 small files, spread over 100 folders and all in one folder, ours with UDF on.
# Goals: with UDF at most 1.1x our time without it and at most 1.0x genisoimage -J -r's; at most 64 MB
# peak for the 100,000 files in either shape.
#
#   bench/image/run.sh [runs]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
runs=${1:-11}
build=$repo/build/bench-image
work=${TMPDIR:-/tmp}/trellis-bench-image
trap 'rm -rf "$work"' EXIT

cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_COMPILER=clang -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target make_iso >/dev/null
make_iso=$build/isoimage/make_iso

rm -rf "$work"
mkdir -p "$work"
python3 - "$work" <<'PY'
import os, random, sys
work = sys.argv[1]
random.seed(1)
block = os.urandom(1 << 20)
def tree(root, files, folders, total):
    sizes = [random.randint(1, 2 * total // files) for _ in range(files)]
    scale = total / sum(sizes)
    for i, size in enumerate(sizes):
        folder = os.path.join(root, f"Inst{i % folders:02d}")
        os.makedirs(folder, exist_ok=True)
        size = max(1, int(size * scale))
        start = random.randrange(len(block))
        with open(os.path.join(folder, f"file {i} \u05e7\u05d5\u05d1\u05e5.bin"), "wb") as f:
            while size > 0:
                piece = block[start:start + size]
                f.write(piece)
                size -= len(piece)
                start = 0
tree(os.path.join(work, "disc"), 5000, 50, 100 * 1000 * 1000)
tree(os.path.join(work, "many"), 100000, 100, 100000 * 200)
tree(os.path.join(work, "one"), 100000, 1, 100000 * 200)
PY
echo "disc: $(find "$work/disc" -type f | wc -l) files, $(du -sb "$work/disc" | cut -f1) bytes"

seconds() { # <command...>: wall seconds of one run
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

ours() { "$make_iso" "$work/disc" "$work/ours.iso"; }
ours_udf() { "$make_iso" --udf "$work/disc" "$work/ours-udf.iso"; }
theirs() { genisoimage -quiet -J -r -o "$work/theirs.iso" "$work/disc"; }
theirs_udf() { genisoimage -quiet -J -r -udf -o "$work/theirs-udf.iso" "$work/disc"; }
names=(ours ours_udf theirs theirs_udf)
declare -A times
for name in "${names[@]}"; do "$name" >/dev/null 2>&1; done
for _ in $(seq "$runs"); do
    for name in "${names[@]}"; do
        times[$name]+="$(seconds "$name") "
    done
done
declare -A medians
for name in "${names[@]}"; do
    medians[$name]=$(printf '%s\n' ${times[$name]} | median)
done
ratio() { echo "${medians[$1]} / ${medians[$2]}" | bc -l; }
size() { stat -c %s "$work/$1"; }
printf 'time, 5,000 files, 100 MB (median of %d):\n' "$runs"
printf '  make_iso               %6.3f s   %10s bytes   (%s)\n' "${medians[ours]}" "$(size ours.iso)" "${times[ours]}"
printf '  make_iso --udf         %6.3f s   %10s bytes   (%s)\n' "${medians[ours_udf]}" "$(size ours-udf.iso)" \
    "${times[ours_udf]}"
printf '  genisoimage -J -r      %6.3f s   %10s bytes   (%s)\n' "${medians[theirs]}" "$(size theirs.iso)" \
    "${times[theirs]}"
printf '  genisoimage -J -r -udf %6.3f s   %10s bytes   (%s)\n' "${medians[theirs_udf]}" \
    "$(size theirs-udf.iso)" "${times[theirs_udf]}"
printf '  UDF against ours without    %5.2fx   (goal: at most 1.1x)\n' "$(ratio ours_udf ours)"
printf '  UDF against genisoimage     %5.2fx   (goal: at most 1.0x)\n' "$(ratio ours_udf theirs)"
printf '  without UDF, genisoimage    %5.2fx\n' "$(ratio ours theirs)"
printf '  UDF, genisoimage -udf       %5.2fx\n' "$(ratio ours_udf theirs_udf)"

peak() { # <command...>: maximum resident set in MB
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk '/Maximum resident set size/ {printf "%.1f", $6 / 1024}'
}
for shape in many one; do
    echo "peak memory, $(find "$work/$shape" -type f | wc -l) files in $(find "$work/$shape" -mindepth 1 -type d | wc -l) folder(s):"
    printf '  make_iso --udf         %s MB   (goal: at most 64 MB)\n' \
        "$(peak "$make_iso" --udf "$work/$shape" "$work/$shape.iso")"
    printf '  make_iso               %s MB\n' "$(peak "$make_iso" "$work/$shape" "$work/$shape.iso")"
    printf '  genisoimage -J -r      %s MB\n' "$(peak genisoimage -quiet -J -r -o "$work/$shape-theirs.iso" "$work/$shape")"
    rm -f "$work/$shape.iso" "$work/$shape-theirs.iso"
done
