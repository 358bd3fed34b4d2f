#!/usr/bin/env bash
# trellis-cli image under Wine of a project whose slot holds a sparse file of 4.5 GiB: the image carries
# UDF, and the host's readers read it whole, the big file in every tree (7-Zip through UDF, bsdtar and
# xorriso through ISO 9660 and Joliet).
#   image-big-file.sh <wine-run> <prefix> <program folder with trellis-cli.exe> <scratch folder>
set -euo pipefail
wine_run=$1 prefix=$2 dist=$3 scratch=$4
big=$((4608 * 1024 * 1024))

rm -rf "$scratch"
mkdir -p "$scratch"
project="$scratch/Big Demo"
windows() { printf 'Z:%s' "${1//\//\\}"; }
cli() { "$wine_run" --prefix "$prefix" "$dist/trellis-cli.exe" "$@"; }
cli new "$(windows "$project")" --title "Big" --quiet
# The slot's file lies in its own Inst01, which a build keeps as it is: nothing of 4.5 GiB is copied.
mkdir -p "$project/Inst01"
head -c 100000 /dev/urandom >"$project/Inst01/setup.exe"
truncate -s "$big" "$project/Inst01/big.bin"
head -c 4096 /dev/urandom >"$scratch/head"
head -c 4096 /dev/urandom >"$scratch/tail"
dd if="$scratch/head" of="$project/Inst01/big.bin" conv=notrunc status=none
dd if="$scratch/tail" of="$project/Inst01/big.bin" bs=4096 seek=$((big / 4096 - 1)) conv=notrunc status=none
cli set "$(windows "$project")" --quiet "slot1.caption=Setup" "slot1.action=$(windows "$project/Inst01/setup.exe")" \
    slot1.visible=true media=dvd-dl
log=$(cli image "$(windows "$project")" "$(windows "$scratch/big.iso")" --label BIG)
grep -q "is 4 GiB or larger: the image will carry UDF for it" <<<"$log" || { echo "FAIL: no note"; echo "$log"; exit 1; }
grep -q "The image carries UDF beside ISO 9660 and Joliet." <<<"$log" || { echo "FAIL: $log"; exit 1; }
iso="$scratch/big.iso"

fail() { echo "FAIL: $*"; exit 1; }
udfinfo "$iso" | grep -q "integrity=closed" || fail "udfinfo: $(udfinfo "$iso" 2>&1 | tail -3)"
7z l -tudf "$iso" | grep -q " $big .*Inst01/big.bin" || fail "7z does not list big.bin whole"
cmp <(7z e -tudf -so "$iso" Inst01/big.bin) "$project/Inst01/big.bin" || fail "7z: big.bin differs"
cmp <(7z e -tudf -so "$iso" Inst01/setup.exe) "$project/Inst01/setup.exe" || fail "7z: setup.exe differs"
cmp <(bsdtar -xOf "$iso" Inst01/big.bin) "$project/Inst01/big.bin" || fail "bsdtar: big.bin differs"
xorriso -indev "$iso" -lsl /Inst01 2>/dev/null | grep -q " $big .*big.bin" || fail "xorriso: no big.bin of $big bytes"
xorriso -indev "$iso" -osirrox on -extract /Inst01/setup.exe "$scratch/setup.exe" 2>/dev/null
cmp "$scratch/setup.exe" "$project/Inst01/setup.exe" || fail "xorriso: setup.exe differs"
rm -rf "$scratch"
echo "read back whole"
