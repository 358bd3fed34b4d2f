#!/usr/bin/env bash
# Damaged pictures as the menu's logo: how many crash the program, hang it (busy for more than the time
# limit), are refused with the picture error, or are drawn. Each file of the corpus (make_corpus.py,
# fixed seed) is loaded and drawn by picture_probe.exe under Wine, one process a file, once against
# the picture code of the base commit and once against today's, side by side.
# Goal for today's code: no crash, no hang.
#
#   bench/pictures/run.sh [build-dir] [seconds per file] [base commit]
#       (build dir: a configured "windows" preset build; default build/windows, 20 s, c3e137b)
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$repo/build/windows}" && pwd)
limit=${2:-20}
base=${3:-c3e137b}
seed=20240601

work=$build/bench-pictures
mkdir -p "$work"
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
export CMAKE_C_COMPILER_LAUNCHER=${CMAKE_C_COMPILER_LAUNCHER:-ccache}

# The picture code of both: today's from the build, the base commit's from a copy of its tree.
cmake --build "$build" --target ui >/dev/null
if [ ! -f "$work/base-build/ui/libui.a" ]; then
    rm -rf "$work/base-src" "$work/base-build"
    mkdir -p "$work/base-src"
    git -C "$repo" archive "$base" | tar -x -C "$work/base-src"
    cmake -S "$work/base-src" -B "$work/base-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$work/base-src/cmake/mingw-w64-x86_64.cmake" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$work/base-build" --target ui >/dev/null
fi

probe() { # <source tree> <build tree> <exe>
    local libs=("$2/ui/libui.a")
    [ -f "$2/picturecheck/libpicturecheck.a" ] && libs+=("$2/picturecheck/libpicturecheck.a")
    libs+=("$2/menufile/libmenufile.a")
    [ -f "$2/base/libbase.a" ] && libs+=("$2/base/libbase.a")
    x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -municode -mconsole -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN \
        -DNOMINMAX -D_WIN32_WINNT=0x0601 -I"$1" -o "$3" "$here/picture_probe.cpp" "${libs[@]}" -static \
        -lgdi32 -luser32 -lcomctl32 -lcomdlg32 -lshell32 -lmsimg32 -lole32 -luuid
}
probe "$work/base-src" "$work/base-build" "$work/probe-before.exe"
probe "$repo" "$build" "$work/probe-after.exe"

python3 "$here/make_corpus.py" "$work/corpus" "$seed"

source "$repo/bench/wine-env.sh"

windows_path() { echo "Z:$1" | tr / '\\'; }

# An outcome and the seconds it took, tab-separated: drawn, refused, crash or hang.
outcome() { # <exe> <file>
    local code=0 start end result
    start=$(date +%s.%N)
    timeout -k 5 "$limit" wine "$1" "$(windows_path "$2")" >/dev/null 2>&1 || code=$?
    end=$(date +%s.%N)
    case $code in
    0) result=drawn ;;
    1) result=refused ;;
    124 | 137) result=hang ;;
    *) result=crash ;;
    esac
    printf '%s\t%s' "$result" "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')"
}

# A line a file: its name, then before and after, each an outcome and its seconds.
results=$work/results.tsv
: >"$results"
for file in "$work"/corpus/*; do
    printf '%s\t%s\t%s\n' "$(basename "$file")" "$(outcome "$work/probe-before.exe" "$file")" \
        "$(outcome "$work/probe-after.exe" "$file")" >>"$results"
done

python3 - "$results" "$limit" <<'PY'
import collections, sys
rows = [line.split("\t") for line in open(sys.argv[1]).read().split("\n") if line]
counts = collections.Counter()
slowest = collections.defaultdict(float)
for name, before, before_s, after, after_s in rows:
    kind = name.split("-")[0].upper()
    counts[(kind, "before", before)] += 1
    counts[(kind, "after", after)] += 1
    slowest[kind] = max(slowest[kind], float(after_s))
outcomes = ["crash", "hang", "refused", "drawn"]
print(f"hang: busy for more than {sys.argv[2]} s; each time includes Wine's start")
print(f"{'kind':6}{'files':>6}  " + "  ".join(f"{o + ' before/after':>20}" for o in outcomes) + "  slowest after")
status = 0
for kind in ["EMF", "WMF", "BMP", "ICO", "LIMIT"]:
    files = sum(counts[(kind, "before", o)] for o in outcomes)
    cells = [f"{counts[(kind, 'before', o)]:>9} /{counts[(kind, 'after', o)]:>9}" for o in outcomes]
    print(f"{kind:6}{files:>6}  " + "  ".join(f"{c:>20}" for c in cells) + f"  {slowest[kind]:>11.1f} s")
    status |= counts[(kind, "after", "crash")] + counts[(kind, "after", "hang")]
print("LIMIT: metafiles made to pass the check with as much work as it allows")
print("goal: no crash and no hang after:", "met" if status == 0 else "NOT met")
sys.exit(1 if status else 0)
PY
