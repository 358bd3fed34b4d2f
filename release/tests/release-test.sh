#!/usr/bin/env bash
# scripts/release.sh over the programs of a build tree: what the zip holds, that a second run gives the
# same bytes, that signing with a certificate made here verifies, and that a bad certificate fails with
# one line and leaves no zip.
#   release-test.sh SOURCE BUILD
set -euo pipefail
source=$1
built=$2
release=$source/scripts/release.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

version=$(sed -n 's/^version=//p' "$built/release.env")
zip_name=Trellis-$version-win64.zip

# Runs the release into folder $1 with the rest as environment; its standard error in $1.err.
run_release() {
    local folder=$1
    shift
    mkdir -p "$folder"
    env -u TRELLIS_SIGN_PFX -u TRELLIS_SIGN_PASSWORD "$@" \
        bash "$release" --built "$built" --out "$folder" >"$folder.out" 2>"$folder.err"
}

# What the zip holds, its dates and the programs' headers, checked in one pass.
inspect() {
    python3 - "$1" "$2" "$source" "$built" <<'EOF'
import struct, sys, time, zipfile
path, epoch, source, built = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
expected = """Autorun.inf CHANGELOG.txt Installs/ Installs/Details.ini README.txt Sample/ Sample/Autorun.inf Sample/Inst01/
Sample/Inst01/readme.txt Sample/Inst02/ Sample/Inst02/notes.html Sample/InstAP.Lum Sample/InstDemo/
Sample/InstDemo/Logo.bmp Sample/Trellis.Disc Sample/Wiz/ Sample/Wiz/Exit1.bmp Sample/Wiz/Exit2.bmp Sample/installer.exe
SampleFiles/ SampleFiles/Logo.bmp SampleFiles/Notes/ SampleFiles/Notes/notes.html SampleFiles/Readme/
SampleFiles/Readme/readme.txt Trellis.exe Wiz/ Wiz/Exit1.bmp Wiz/Exit2.bmp installer.exe trellis-cli.exe"""
problems = []
archive = zipfile.ZipFile(path)
names = [i.filename for i in archive.infolist()]
want = ["Trellis/"] + ["Trellis/" + n for n in expected.split()]
if names != want:
    problems.append(f"entries {names}, expected {want}")
stamp = time.gmtime(epoch - epoch % 2)[:6]  # a zip's times go in steps of two seconds
for info in archive.infolist():
    if info.date_time != stamp:
        problems.append(f"{info.filename} is dated {info.date_time}, not the commit's {stamp}")
readme = archive.read("Trellis/README.txt").decode("utf-8")
if "## Building from source" in readme or "## Getting the program" not in readme or "![" in readme or "\n" in readme.replace("\r\n", ""):
    problems.append("README.txt is not the users' part in CR LF")
for program in ["Trellis.exe", "installer.exe", "trellis-cli.exe", "Sample/installer.exe"]:
    data = archive.read("Trellis/" + program)
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    stamp_field = struct.unpack_from("<I", data, pe + 8)[0]
    if stamp_field != 0:
        problems.append(f"{program} carries a link time ({stamp_field})")
    optional = pe + 24
    debug = struct.unpack_from("<II", data, optional + 112 + 6 * 8)  # PE32+ data directory 6
    if debug != (0, 0):
        problems.append(f"{program} has a debug directory {debug}")
    for folder in {source, built}:
        for form in (folder.encode(), folder.encode("utf-16-le")):
            if form in data:
                problems.append(f"{program} holds the path {folder}")
print("\n".join(problems))
sys.exit(1 if problems else 0)
EOF
}

epoch=$(git -C "$source" log -1 --format=%ct)

# Unsigned: it says so, the zip holds the program folder, the checksum file names it.
if run_release "$work/a"; then
    grep -q "the programs are unsigned" "$work/a.out" || check "an unsigned release does not say so: $(cat "$work/a.out")"
    inspect "$work/a/$zip_name" "$epoch" || check "the unsigned zip"
    (cd "$work/a" && sha256sum --quiet -c SHA256SUMS) || check "SHA256SUMS does not match the zip"
    unzip -q -d "$work/a/unpacked" "$work/a/$zip_name"
    cmp -s "$work/a/unpacked/Trellis/installer.exe" "$(sed -n 's/^installer=//p' "$built/release.env")" ||
        check "the unsigned zip's installer.exe is not the built one"
else
    check "an unsigned release failed: $(cat "$work/a.err")"
fi

# A second run, at another time, gives the same bytes.
sleep 1
mkdir "$work/b"
cp "$work/a/$zip_name" "$work/b/"
if run_release "$work/a"; then
    cmp -s "$work/a/$zip_name" "$work/b/$zip_name" || check "two unsigned runs gave different zips"
else
    check "a second unsigned release failed: $(cat "$work/b.err")"
fi

# A throwaway code-signing certificate, its own authority.
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$work/key.pem" -out "$work/cert.pem" -days 2 \
    -subj "/CN=Trellis release test" -addext extendedKeyUsage=codeSigning \
    -addext keyUsage=digitalSignature 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/sign.pfx" -passout pass:s3cret

if run_release "$work/signed" TRELLIS_SIGN_PFX="$work/sign.pfx" TRELLIS_SIGN_PASSWORD=s3cret; then
    grep -q "the programs are signed" "$work/signed.out" || check "a signed release does not say so"
    inspect "$work/signed/$zip_name" "$epoch" || check "the signed zip"
    unzip -q -d "$work/signed/unpacked" "$work/signed/$zip_name"
    for program in Trellis.exe installer.exe trellis-cli.exe Sample/installer.exe; do
        osslsigncode verify -CAfile "$work/cert.pem" -in "$work/signed/unpacked/Trellis/$program" \
            >"$work/verify.out" 2>&1 || check "$program does not verify: $(tail -n 3 "$work/verify.out")"
    done
    # The same certificate signs the same bytes again.
    cp "$work/signed/$zip_name" "$work/first-signed.zip"
    if run_release "$work/signed" TRELLIS_SIGN_PFX="$work/sign.pfx" TRELLIS_SIGN_PASSWORD=s3cret; then
        cmp -s "$work/signed/$zip_name" "$work/first-signed.zip" || check "two signed runs gave different zips"
    else
        check "a second signed release failed: $(cat "$work/signed.err")"
    fi
else
    check "a signed release failed: $(cat "$work/signed.err")"
fi
# A certificate exported the older way (RC2 and 3DES, as older Windows exports do) signs as well.
openssl pkcs12 -export -legacy -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/legacy.pfx" -passout pass:s3cret
if run_release "$work/legacy" TRELLIS_SIGN_PFX="$work/legacy.pfx" TRELLIS_SIGN_PASSWORD=s3cret; then
    unzip -q -d "$work/legacy/unpacked" "$work/legacy/$zip_name"
    osslsigncode verify -CAfile "$work/cert.pem" -in "$work/legacy/unpacked/Trellis/installer.exe" >/dev/null 2>&1 ||
        check "installer.exe signed with an older certificate does not verify"
else
    check "a release signed with an older certificate failed: $(cat "$work/legacy.err")"
fi

# Unsigned programs do not pass as signed.
if osslsigncode verify -CAfile "$work/cert.pem" -in "$work/a/unpacked/Trellis/Trellis.exe" >/dev/null 2>&1; then
    check "an unsigned Trellis.exe verifies"
fi

# A certificate that cannot be used: one line naming what is wrong, exit 1, no zip or checksums left,
# not even those of an earlier run.
head -c 1500 "$work/sign.pfx" >"$work/cut.pfx"
cases=(
    "wrong-password|$work/sign.pfx|guess|the password in TRELLIS_SIGN_PASSWORD does not open"
    "cut-file|$work/cut.pfx|s3cret|is not a readable PKCS#12 file"
    "pem-file|$work/cert.pem|s3cret|is not a readable PKCS#12 file"
    "missing-file|$work/none.pfx|s3cret|does not exist"
    "password-alone||s3cret|names no certificate"
)
for c in "${cases[@]}"; do
    IFS='|' read -r label certificate password message <<<"$c"
    cp -r "$work/a" "$work/$label"
    status=0
    run_release "$work/$label" TRELLIS_SIGN_PFX="$certificate" TRELLIS_SIGN_PASSWORD="$password" || status=$?
    [ "$status" -eq 1 ] || check "$label: exit status $status, expected 1"
    [ "$(wc -l <"$work/$label.err")" -eq 1 ] || check "$label: not one line: $(cat "$work/$label.err")"
    grep -q "^release: .*$message" "$work/$label.err" || check "$label: $(cat "$work/$label.err")"
    [ ! -e "$work/$label/$zip_name" ] && [ ! -e "$work/$label/SHA256SUMS" ] || check "$label: a zip is left"
    [ ! -e "$work/$label/.release" ] || check "$label: its work folder is left"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "the release zip is whole, reproducible and signed as asked"
