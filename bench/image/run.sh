#!/usr/bin/env bash
# Times our image writer (make_iso, an optimised native build of isoimage/) against genisoimage -J -r on
# the same folder, side by side in one run: 5,000 files, 100 MB in 50 folders, each figure the median of
# the runs, alternating the two, after one warm-up of each (the folder in the page cache). Then the peak
# memory (maximum resident set, /usr/bin/time -v) of both over 100,000 small files.
# Goals: at most 1.0x genisoimage's time; at most 64 MB peak for the 100,000 files.
#
#   bench/image/run.sh [runs]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
runs=${1:-5}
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
theirs() { genisoimage -quiet -J -r -o "$work/theirs.iso" "$work/disc"; }
ours >/dev/null; theirs
ours_times=() theirs_times=()
for _ in $(seq "$runs"); do
    ours_times+=("$(seconds ours)")
    theirs_times+=("$(seconds theirs)")
done
ours_median=$(printf '%s\n' "${ours_times[@]}" | median)
theirs_median=$(printf '%s\n' "${theirs_times[@]}" | median)
printf 'time, 5,000 files, 100 MB (median of %d):\n' "$runs"
printf '  make_iso      %6.3f s   (%s)\n' "$ours_median" "${ours_times[*]}"
printf '  genisoimage   %6.3f s   (%s)\n' "$theirs_median" "${theirs_times[*]}"
printf '  ratio         %6.2fx   (goal: at most 1.0x)\n' "$(echo "$ours_median / $theirs_median" | bc -l)"
printf '  image sizes   %s / %s bytes\n' "$(stat -c %s "$work/ours.iso")" "$(stat -c %s "$work/theirs.iso")"

peak() { # <command...>: maximum resident set in MB
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk '/Maximum resident set size/ {printf "%.1f", $6 / 1024}'
}
echo "peak memory, $(find "$work/many" -type f | wc -l) files:"
printf '  make_iso      %s MB   (goal: at most 64 MB)\n' "$(peak "$make_iso" "$work/many" "$work/many.iso")"
printf '  genisoimage   %s MB\n' "$(peak genisoimage -quiet -J -r -o "$work/many-theirs.iso" "$work/many")"
