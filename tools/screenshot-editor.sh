#!/usr/bin/env bash
# Renders the maker's editor over a filled-in Hebrew and Latin project to a PNG picture, headless:
#   tools/screenshot-editor.sh [output-folder] [build-folder]
# Writes trellis-editor.png; trellis-slot-settings.png and trellis-disc-icon.png: slot 1's settings window
# and the Options window with the disc icon; and trellis-image-log.png: the log after Project > Make Disc
# Image... made the project's disc and its image. With DPI=144 or DPI=192 in the environment the screen has that DPI and
# only the editor is shot, as trellis-editor-<dpi>dpi.png. Needs the Windows build, Wine, Xvfb, xdotool,
# iconv and ImageMagick.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

out=${1:-build/screenshots}
build=${2:-build/windows}
cmake --build "$build" --target editor_shot installer >/dev/null
mkdir -p "$out"
out=$(cd "$out" && pwd)

source tools/headless-display.sh

# The maker's folder with one project, its menu file as windows-1255 bytes with CR LF line ends.
cp "$build/maker/editor_shot.exe" "$work/"
mkdir -p "$work/Demo"
{
    echo "[Title]"
    echo "Caption=תקליטור ההתקנה - Setup Disc"
    echo "[Options]"
    echo 'DemoFileName=C:\Art\Logo.bmp'
    echo "[ButtonsCaption]"
    echo "Button1Caption=התקנת התוכנה"
    echo "Button2Caption=Read me"
    echo "Button3Caption=רכיבי מערכת"
    echo "Button4Caption=Home page"
    for n in 5 6 7 8; do echo "Button${n}Caption="; done
    echo "[ButtonsDescription]"
    echo "Button1Description=מתקין את התוכנה במחשב זה"
    echo "Button2Description=Notes on this version"
    echo "Button3Description=רכיבים שהתוכנה צריכה"
    echo "Button4Description=Opens the home page"
    for n in 5 6 7 8; do echo "Button${n}Description="; done
    echo "[History]"
    echo 'ActionTakenFrom1=C:\Setups\App\setup.exe'
    echo 'ActionTakenFrom2=C:\Setups\Docs\readme.txt'
    echo 'ActionTakenFrom3=C:\Setups\Runtime\install.exe'
    echo 'ActionTakenFrom4=C:\Setups\Web\home.html'
    echo "[ButtonsVisible]"
    for n in 1 2 3 4; do echo "Button${n}Visible=True"; done
    for n in 5 6 7 8; do echo "Button${n}Visible=False"; done
    echo "[ButtonsArguments]"
    echo 'Button1Arguments=/S /config="%DISC%\Inst01\setup.ini"'
    echo "[ButtonsRunAs]"
    echo "Button1RunAs=True"
    echo "[ButtonsCloseMenu]"
    echo "Button1CloseMenu=True"
    echo "[DiscOptions]"
    echo 'IconFileName=C:\Art\Disc.ico'
} | sed 's/$/\r/' | iconv -f UTF-8 -t CP1255 >"$work/Demo/InstAP.Lum"


# Starts editor_shot.exe with the arguments given after the two below, waits for the place it writes to
# <rect file> and crops that window from the screen into <picture>.
shoot() {
    local rect=$1 picture=$2
    shift 2
    (cd "$work" && "$root/tools/wine-run" --prefix "$prefix" --dpi "$dpi" ./editor_shot.exe "$@" >/dev/null 2>&1 &)
    for _ in $(seq 240); do
        [ -s "$work/$rect" ] && break
        sleep 0.5
    done
    sleep 2
    xdotool mousemove 1 1
    sleep 0.5
    read -r left top width height <"$work/$rect"
    import -window root -crop "${width}x${height}+${left}+${top}" +repage "$out/$picture"
    echo "screenshot-editor: wrote $out/$picture"
}

shoot editor-rect.txt "trellis-editor$dpi_suffix.png" Demo
if [ "$dpi" != 96 ]; then
    exit 0
fi

# The same project made into a disc image: the program files beside the maker, the logo and the slots'
# files where the menu file says they were chosen.
WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
cp -r "$build/runtime/installer.exe" "$build/runtime/Autorun.inf" "$build/runtime/Wiz" "$work/"
drive=$prefix/drive_c
mkdir -p "$drive/Discs" "$drive/Art" "$drive/Setups/App" "$drive/Setups/Docs" "$drive/Setups/Runtime" "$drive/Setups/Web"
cp resources/sample-disc/InstDemo/Logo.bmp "$drive/Art/Logo.bmp"
head -c 300000 /dev/zero >"$drive/Setups/App/setup.exe"
echo "Notes on this version" >"$drive/Setups/Docs/readme.txt"
head -c 120000 /dev/zero >"$drive/Setups/Runtime/install.exe"
echo "<html></html>" >"$drive/Setups/Web/home.html"
cp resources/installer.ico "$drive/Art/Disc.ico"
shoot log-rect.txt trellis-image-log.png Demo image

for dialog in slot:trellis-slot-settings options:trellis-disc-icon; do
    # The window before must be gone from the screen, and its place file with it.
    WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
    sleep 3
    rm -f "$work/dialog-rect.txt"
    shoot dialog-rect.txt "${dialog#*:}.png" Demo "${dialog%%:*}"
done
cp "$work/Demo/Autorun.inf" "$out/Autorun.inf"
echo "screenshot-editor: wrote $out/Autorun.inf"
