#!/usr/bin/env bash
# Makes the release: Trellis-<version>-win64.zip, the program folder users get, and SHA256SUMS beside it,
# in build/release (or the folder given with --out).
#   bash scripts/release.sh [--out FOLDER] [--built BUILD]
# --built packs the programs of a Windows build tree that is already built instead of building them.
# The programs are signed when TRELLIS_SIGN_PFX names a PKCS#12 file (its password in
# TRELLIS_SIGN_PASSWORD); without it they are packed unsigned. The zip's dates are the commit's
# (SOURCE_DATE_EPOCH, when set, overrides), so the same commit gives the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

say() { echo "release: $*"; }
fail() {
    echo "release: $*" >&2
    exit 1
}

out=$source/build/release
built=""
while [ $# -gt 0 ]; do
    case "$1" in
    --out) out=$2; shift 2 ;;
    --built) built=$2; shift 2 ;;
    *) fail "unknown argument $1 (usage: release.sh [--out FOLDER] [--built BUILD])" ;;
    esac
done

if [ -z "$built" ]; then
    bash scripts/bootstrap.sh
    cmake --preset windows >/dev/null
    cmake --build --preset windows --target Trellis installer trellis_cli
    built=$source/build/windows
fi
[ -f "$built/release.env" ] || fail "$built is not a configured Windows build (no release.env there)"
version="" trellis="" installer="" cli=""
# shellcheck source=/dev/null
. "$built/release.env"
for program in "$trellis" "$installer" "$cli"; do
    [ -f "$program" ] || fail "$program is missing: build the programs first"
done

name=Trellis-$version-win64
mkdir -p "$out"
out=$(cd "$out" && pwd)
# The folder is assembled under a fixed name: the sample's menu file still names its files by full path.
work=$out/.release
exec 8>"$out/.release.lock"
flock -n 8 || fail "another release is being made in $out"
# Whatever happens below, no zip of an earlier run is left to pass for this one.
rm -f "$out/$name.zip" "$out/SHA256SUMS"
rm -rf "$work"
mkdir "$work"
trap 'rm -rf "$work"' EXIT

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct 2>/dev/null) ||
        fail "$source is not a git checkout: set SOURCE_DATE_EPOCH to the release's time"
fi
if [ -n "$(git -C "$source" status --porcelain --untracked-files=no 2>/dev/null)" ]; then
    say "the working tree has changes not committed: this zip is not the commit's"
fi

mkdir "$work/programs"
programs=("$trellis" "$installer" "$cli")
if [ -n "${TRELLIS_SIGN_PFX:-}" ]; then
    certificate=$TRELLIS_SIGN_PFX
    [ -f "$certificate" ] || fail "the signing certificate $certificate (TRELLIS_SIGN_PFX) does not exist"
    # One clear line for the two ways a certificate fails, told apart before anything is signed. Files
    # exported the older way (RC2) open only with OpenSSL's legacy algorithms, as osslsigncode loads them.
    opens() {
        printf '%s' "${TRELLIS_SIGN_PASSWORD:-}" | openssl pkcs12 "$@" -in "$certificate" -passin stdin -noout 2>&1
    }
    if ! problem=$(opens) && ! problem=$(opens -legacy); then
        if grep -qi 'invalid password\|mac verify' <<<"$problem"; then
            fail "the password in TRELLIS_SIGN_PASSWORD does not open the signing certificate $certificate"
        fi
        fail "the signing certificate $certificate (TRELLIS_SIGN_PFX) is not a readable PKCS#12 file"
    fi
    for program in "${programs[@]}"; do
        file=$(basename "$program")
        # No time-stamp server (the release is made offline): the signing time is the commit's.
        if ! problem=$(printf '%s' "${TRELLIS_SIGN_PASSWORD:-}" |
            osslsigncode sign -pkcs12 "$certificate" -readpass - -h sha256 -n Trellis \
                -time "$SOURCE_DATE_EPOCH" -in "$program" -out "$work/programs/$file" 2>&1); then
            fail "$file could not be signed with $certificate: $(tail -n 1 <<<"$problem")"
        fi
    done
    say "the programs are signed with $certificate"
else
    [ -z "${TRELLIS_SIGN_PASSWORD:-}" ] || fail "TRELLIS_SIGN_PASSWORD is set but TRELLIS_SIGN_PFX names no certificate"
    for program in "${programs[@]}"; do
        cp "$program" "$work/programs/"
    done
    say "no signing certificate (TRELLIS_SIGN_PFX is not set): the programs are unsigned"
fi

# The program folder, as the build assembles it, from the programs above.
folder=$work/Trellis
cmake -DDIST="$folder" -DSOURCE="$source" -DTRELLIS="$work/programs/$(basename "$trellis")" \
    -DINSTALLER="$work/programs/$(basename "$installer")" -DCLI="$work/programs/$(basename "$cli")" \
    -P cmake/Dist.cmake
# The users' part of README.md (up to building from source), without its pictures, in CR LF for Notepad.
awk '/^## Building from source/ { exit } !/^ *!\[/ { printf "%s\r\n", $0 }' README.md >"$folder/README.txt"
awk '{ printf "%s\r\n", $0 }' CHANGELOG.md >"$folder/CHANGELOG.txt"

python3 scripts/release-zip.py "$folder" "$work/$name.zip" "$SOURCE_DATE_EPOCH"
(cd "$work" && sha256sum "$name.zip" >SHA256SUMS)
mv "$work/$name.zip" "$out/$name.zip"
mv "$work/SHA256SUMS" "$out/SHA256SUMS"
say "$out/$name.zip"
say "$(cat "$out/SHA256SUMS")"
