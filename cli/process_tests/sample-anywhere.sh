#!/usr/bin/env bash
# The sample project of the program folder builds after the program folder is copied elsewhere and the
# place it was assembled in is gone: its files are found relative to it, and its menu file then names
# them where they are.
#   sample-anywhere.sh <wine-run> <prefix> <source> <Trellis.exe> <installer.exe> <trellis-cli.exe> <scratch>
set -euo pipefail
wine_run=$1 prefix=$2 source=$3 trellis=$4 installer=$5 cli=$6 scratch=$7

rm -rf "$scratch"
cmake -DDIST="$scratch/built/dist" -DSOURCE="$source" -DTRELLIS="$trellis" -DINSTALLER="$installer" \
    -DCLI="$cli" -P "$source/cmake/Dist.cmake"
mkdir -p "$scratch/copied"
copy="$scratch/copied/Program Folder"
cp -r "$scratch/built/dist" "$copy"
rm -rf "$scratch/built"

windows() { printf 'Z:%s' "${1//\//\\}"; }
fail() { echo "FAIL: $*"; exit 1; }
cli() { "$wine_run" --prefix "$prefix" "$copy/trellis-cli.exe" "$@"; }
sample=$(windows "$copy/Sample")
files=$(windows "$copy/SampleFiles")

shown=$(cli show "$sample" | tr -d '\r')
grep -qxF "logo=$files\\Logo.bmp" <<<"$shown" || fail "show names the logo elsewhere: $shown"
grep -qxF "slot1.action=$files\\Readme\\readme.txt" <<<"$shown" || fail "show names slot 1 elsewhere: $shown"
cli check "$sample" --quiet || fail "the check found an error"
rm -rf "$copy/Sample/Inst01"
cli build "$sample" --quiet || fail "the build failed"
cmp "$copy/Sample/Inst01/readme.txt" "$copy/SampleFiles/Readme/readme.txt" || fail "slot 1 not copied"
grep -qaF "ActionTakenFrom2=$files\\Notes\\notes.html" "$copy/Sample/InstAP.Lum" ||
    fail "the menu file does not name the files where they were found"
rm -rf "$scratch"
echo "the copied sample builds"
