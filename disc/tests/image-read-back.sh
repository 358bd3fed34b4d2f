#!/usr/bin/env bash
# The image disc::MakeImage writes under Wine, read back on the host by xorriso, bsdtar, isoinfo and
# isovfy and compared with the folder; the project's medium file and the old image inside the folder are
# left out, and no temporary file stays.
#   image-read-back.sh <wine-run> <prefix> <image_probe.exe> <read_back.py> <scratch folder>
set -euo pipefail
wine_run=$1 prefix=$2 probe=$3 read_back=$4 scratch=$5

rm -rf "$scratch"
project="$scratch/פרויקט Demo"
mkdir -p "$project/Inst01/תיקייה" "$project/Inst02" "$project/Inst03" "$project/Wiz"
printf '[autorun]\r\nopen=installer.exe\r\n' >"$project/Autorun.inf"
head -c 300000 /dev/urandom >"$project/installer.exe"
head -c 2500000 /dev/urandom >"$project/Inst01/התקנה.exe"
head -c 4096 /dev/urandom >"$project/Inst01/תיקייה/💿 קובץ.bin"
: >"$project/Inst02/ריק.txt"
printf 'hidden' >"$project/Inst01/.hidden settings" # Wine shows it as a hidden file
printf 'BM' >"$project/Wiz/Exit1.bmp"
printf 'dvd\r\n' >"$project/Trellis.Disc"
printf 'an older image' >"$project/disc.iso"

windows() { printf 'Z:%s' "${1//\//\\}"; }
"$wine_run" --prefix "$prefix" "$probe" "$(windows "$project")" "$(windows "$project/disc.iso")" "דיסק הדגמה"

[ ! -e "$project/disc.iso.tmp" ] || { echo "FAIL: the temporary file stayed"; exit 1; }
python3 "$read_back" "$project/disc.iso" "$project" --leave-out Trellis.Disc --leave-out disc.iso
label=$(isoinfo -d -i "$project/disc.iso" | sed -n 's/^Volume id: //p')
[ "$label" = "DISC" ] || { echo "FAIL: volume id '$label'"; exit 1; }
rm -rf "$scratch"
echo "read back whole"
