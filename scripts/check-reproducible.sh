#!/usr/bin/env bash
# Checks that a commit's release is reproducible: clones it twice, into two folders of different depth,
# makes the release in each from scratch (no compiler cache) and compares the two zips byte for byte.
#   bash scripts/check-reproducible.sh [COMMIT]
# Both releases go into one --out folder, in turn: the sample's menu file names its files by full path.
# Takes two full builds; CMAKE_BUILD_PARALLEL_LEVEL limits their jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
commit=$(git rev-parse "${1:-HEAD}")
work=$(mktemp -d "${TMPDIR:-/tmp}/trellis-reproducible.XXXXXX")
trap 'rm -rf "$work"' EXIT
out=$work/out

release_of() {
    local clone=$work/$1
    mkdir -p "$(dirname "$clone")"
    git clone -q --no-local "$PWD" "$clone"
    git -C "$clone" checkout -q --detach "$commit"
    (cd "$clone" && CCACHE_DISABLE=1 bash scripts/release.sh --out "$out" >"$work/$2.log" 2>&1) ||
        { cat "$work/$2.log" >&2; echo "check-reproducible: the release in $clone failed" >&2; exit 1; }
    mv "$out"/Trellis-*-win64.zip "$work/$2.zip"
    echo "$2: $clone: $(sha256sum "$work/$2.zip" | cut -d' ' -f1)"
}

release_of one first
release_of two/levels/deeper second

if cmp -s "$work/first.zip" "$work/second.zip"; then
    echo "check-reproducible: the two zips of $commit are byte-identical"
    exit 0
fi
echo "check-reproducible: the two zips of $commit differ:" >&2
python3 - "$work/first.zip" "$work/second.zip" <<'EOF' >&2
import sys, zipfile
a, b = (zipfile.ZipFile(p) for p in sys.argv[1:])
for name in sorted(set(a.namelist()) | set(b.namelist())):
    if name not in a.namelist() or name not in b.namelist() or a.read(name) != b.read(name):
        print("  " + name)
EOF
exit 1
