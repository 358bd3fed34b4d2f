#!/usr/bin/env bash
# The release unpacked in a folder of its own: its trellis-cli.exe builds the sample project there.
#   unpacked-sample-test.sh SOURCE BUILD
set -euo pipefail
source=$1
built=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
env -u TRELLIS_SIGN_PFX -u TRELLIS_SIGN_PASSWORD bash "$source/scripts/release.sh" --built "$built" --out "$work/out" >/dev/null
mkdir "$work/elsewhere"
unzip -q -d "$work/elsewhere" "$work"/out/Trellis-*-win64.zip
rm -rf "$work/out"
cd "$work/elsewhere/Trellis"
status=0
"$source/tools/wine-run" --prefix "$built/wineprefix" trellis-cli.exe build Sample || status=$?
[ "$status" -eq 0 ] || { echo "FAILED: the unpacked sample does not build (exit $status)" >&2; exit 1; }
for file in Sample/Inst01/readme.txt Sample/Inst02/notes.html Sample/InstDemo/Logo.bmp Sample/installer.exe; do
    [ -f "$file" ] || { echo "FAILED: the built sample lacks $file" >&2; exit 1; }
done
echo "the unpacked release builds its sample"
