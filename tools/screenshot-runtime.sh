#!/usr/bin/env bash
# Renders the installer's menu window on a sample disc to PNG pictures, headless:
#   tools/screenshot-runtime.sh [output-folder] [build-folder] [hebrew|russian|scripts]
# Writes runtime-menu<suffix>.png (the window as it opens) and runtime-menu<suffix>-hover.png (the mouse
# on the first slot button: its description in the bar, its face yellow); the suffix is empty for the
# Hebrew menu (a windows-1255 file, as the maker has always written it), "-russian" for a Russian one and
# "-scripts" for one slot per script (Greek, Arabic, Chinese, an emoji, Hebrew with Russian); those two are
# UTF-16 files, as the maker writes text the code page lacks. With DPI=144 or DPI=192 in the environment
# the screen has that DPI and the names end in "-<dpi>dpi". Needs the Windows build of installer.exe,
# Wine, Xvfb, xdotool, iconv and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

out=${1:-build/screenshots}
build=${2:-build/windows}
sample=${3:-hebrew}
installer=$build/runtime/installer.exe
if [ ! -f "$installer" ]; then
    echo "screenshot-runtime: $installer is missing; build it first: cmake --build $build --target installer" >&2
    exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The title, then caption and description of each of the four slots.
case $sample in
hebrew)
    suffix=""
    texts=("תקליטור ההתקנה" "התקנת התוכנה" "מתקין את התוכנה במחשב זה" "קרא אותי" "הערות לגרסה זו"
        "רכיבי מערכת" "רכיבים שהתוכנה צריכה" "אתר הבית" "פותח את אתר הבית בדפדפן")
    ;;
russian)
    suffix="-russian"
    texts=("Установочный диск" "Установить программу" "Устанавливает программу на этот компьютер"
        "Прочтите меня" "Заметки к этой версии" "Системные компоненты" "Компоненты, нужные программе"
        "Домашняя страница" "Открывает домашнюю страницу в браузере")
    ;;
scripts)
    suffix="-scripts"
    texts=("Ελληνικά · العربية · 安装 😀" "Εγκατάσταση" "Εγκαθιστά το πρόγραμμα" "تثبيت البرنامج"
        "يثبت البرنامج على هذا الحاسوب" "安装程序 😀" "在这台电脑上安装程序" "שלום мир" "עברית и русский")
    ;;
*)
    echo "screenshot-runtime: unknown sample $sample (hebrew, russian or scripts)" >&2
    exit 1
    ;;
esac

source tools/headless-display.sh

# The sample disc: the menu file with CR LF line ends, a logo, the Exit pictures and one file per slot.
disc=$work/disc
mkdir -p "$disc/InstDemo" "$disc/Inst01" "$disc/Inst02" "$disc/Inst03" "$disc/Inst04"
cp -r resources/disc/Wiz "$disc/"
cp "$installer" "$disc/installer.exe"
for n in 1 2 3 4; do echo "slot $n" >"$disc/Inst0$n/readme.txt"; done
menu() {
    echo "[Title]"
    echo "Caption=${texts[0]}"
    echo "[Options]"
    echo 'DemoFileName=C:\Art\Logo.bmp'
    echo "[ButtonsCaption]"
    for n in 1 2 3 4; do echo "Button${n}Caption=${texts[$((2 * n - 1))]}"; done
    for n in 5 6 7 8; do echo "Button${n}Caption="; done
    echo "[ButtonsDescription]"
    for n in 1 2 3 4; do echo "Button${n}Description=${texts[$((2 * n))]}"; done
    for n in 5 6 7 8; do echo "Button${n}Description="; done
    echo "[ButtonsAction]"
    for n in 1 2 3 4; do echo "Button${n}Action=Inst0$n\\readme.txt"; done
    for n in 5 6 7 8; do echo "Button${n}Action=Inst0$n\\"; done
    echo "[ButtonsVisible]"
    for n in 1 2 3 4; do echo "Button${n}Visible=True"; done
    for n in 5 6 7 8; do echo "Button${n}Visible=False"; done
}
if [ "$sample" = hebrew ]; then
    menu | sed 's/$/\r/' | iconv -f UTF-8 -t CP1255 >"$disc/InstAP.Lum"
else
    { printf '\xFF\xFE'; menu | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } >"$disc/InstAP.Lum"
fi

# The sample disc's logo, drawn by our picture generator.
cp resources/sample-disc/InstDemo/Logo.bmp "$disc/InstDemo/Logo.bmp"


(cd "$disc" && "$root/tools/wine-run" --prefix "$prefix" --dpi "$dpi" ./installer.exe >/dev/null 2>&1 &)
for _ in $(seq 120); do
    xdotool search --name '^Install Wizard$' >/dev/null 2>&1 && break
    sleep 0.5
done
sleep 2
xdotool mousemove 5 5
sleep 0.5
suffix=$suffix$dpi_suffix
import -window root "$out/runtime-menu$suffix.png"

# The mouse on the first slot button: the window is maximized in the 1280 x 1024 desktop (at 96 DPI), so
# the column is the rightmost 293 pixels and the button spans 36 pixels from 63 below the client area's
# top, which lies under a caption of about 20 pixels; all of it as much larger as the DPI.
xdotool mousemove $(((1280 - 293 / 2) * dpi / 96)) $((100 * dpi / 96))
sleep 1
import -window root "$out/runtime-menu$suffix-hover.png"
echo "screenshot-runtime: wrote $out/runtime-menu$suffix.png and $out/runtime-menu$suffix-hover.png"
