#!/usr/bin/env bash
# Renders the installer's menu window on a sample disc with a Hebrew menu to PNG pictures, headless:
#   tools/screenshot-runtime.sh [output-folder] [build-folder]
# Writes runtime-menu.png (the window as it opens) and runtime-menu-hover.png (the mouse on the first
# slot button: its description in the bar, its face yellow). Needs the Windows build of installer.exe,
# Wine, Xvfb, xdotool, iconv and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

out=${1:-build/screenshots}
build=${2:-build/windows}
installer=$build/runtime/installer.exe
if [ ! -f "$installer" ]; then
    echo "screenshot-runtime: $installer is missing; build it first: cmake --build $build --target installer" >&2
    exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

source tools/headless-display.sh

# The sample disc: the menu file as windows-1255 bytes with CR LF line ends, a logo, the Exit pictures
# and one file per slot.
disc=$work/disc
mkdir -p "$disc/InstDemo" "$disc/Inst01" "$disc/Inst02" "$disc/Inst03" "$disc/Inst04"
cp -r resources/disc/Wiz "$disc/"
cp "$installer" "$disc/installer.exe"
for n in 1 2 3 4; do echo "slot $n" >"$disc/Inst0$n/readme.txt"; done
{
    echo "[Title]"
    echo "Caption=תקליטור ההתקנה"
    echo "[Options]"
    echo 'DemoFileName=C:\Art\Logo.bmp'
    echo "[ButtonsCaption]"
    echo "Button1Caption=התקנת התוכנה"
    echo "Button2Caption=קרא אותי"
    echo "Button3Caption=רכיבי מערכת"
    echo "Button4Caption=אתר הבית"
    for n in 5 6 7 8; do echo "Button${n}Caption="; done
    echo "[ButtonsDescription]"
    echo "Button1Description=מתקין את התוכנה במחשב זה"
    echo "Button2Description=הערות לגרסה זו"
    echo "Button3Description=רכיבים שהתוכנה צריכה"
    echo "Button4Description=פותח את אתר הבית בדפדפן"
    for n in 5 6 7 8; do echo "Button${n}Description="; done
    echo "[ButtonsAction]"
    for n in 1 2 3 4; do echo "Button${n}Action=Inst0$n\\readme.txt"; done
    for n in 5 6 7 8; do echo "Button${n}Action=Inst0$n\\"; done
    echo "[ButtonsVisible]"
    for n in 1 2 3 4; do echo "Button${n}Visible=True"; done
    for n in 5 6 7 8; do echo "Button${n}Visible=False"; done
} | sed 's/$/\r/' | iconv -f UTF-8 -t CP1255 >"$disc/InstAP.Lum"

# The sample disc's logo, drawn by our picture generator.
cp resources/sample-disc/InstDemo/Logo.bmp "$disc/InstDemo/Logo.bmp"


(cd "$disc" && "$root/tools/wine-run" --prefix "$prefix" ./installer.exe >/dev/null 2>&1 &)
for _ in $(seq 120); do
    xdotool search --name '^Install Wizard$' >/dev/null 2>&1 && break
    sleep 0.5
done
sleep 2
xdotool mousemove 5 5
sleep 0.5
import -window root "$out/runtime-menu.png"

# The mouse on the first slot button: the window is maximized in the 1280 x 1024 desktop, so the column
# is the rightmost 293 pixels and the button spans 36 pixels from 63 below the client area's top, which
# lies under a caption of about 20 pixels.
xdotool mousemove $((1280 - 293 / 2)) 100
sleep 1
import -window root "$out/runtime-menu-hover.png"
echo "screenshot-runtime: wrote $out/runtime-menu.png and $out/runtime-menu-hover.png"
