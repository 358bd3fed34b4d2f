#!/bin/bash
# locked-folder.sh lock FOLDER [FILE...] | unlock FOLDER
# A folder in which no file can be made, for the tests of what Trellis does with a program or project
# folder it cannot write: a menu file, a catalog, a file in it and the FILEs given (a program), then the
# folder made immutable
# (chattr +i, which holds for root too; Wine then refuses every new file there with "access denied"),
# or, where that is not possible, read-only for its owner. "unlock" undoes it and removes the folder.
set -euo pipefail
action=$1
folder=$2
shift 2

unlock() {
    [ -e "$folder" ] || return 0
    chattr -i "$folder" 2>/dev/null || true
    chmod -R u+w "$folder"
    rm -rf "$folder"
}

case $action in
lock)
    unlock
    mkdir -p "$folder/Installs/Tools"
    printf '[Title]\r\nCaption=Locked\r\n' >"$folder/InstAP.Lum"
    printf '[Buttons]\r\nInstall0=Tools\r\n[Descriptions]\r\nInstall0=The tools\r\n[Actions]\r\nInstall0=Tools\\setup.exe\r\n' \
        >"$folder/Installs/Details.ini"
    printf 'MZ' >"$folder/Installs/Tools/setup.exe"
    for file in "$@"; do
        cp "$file" "$folder/"
    done
    chattr +i "$folder" 2>/dev/null || chmod a-w "$folder"
    if touch "$folder/.probe" 2>/dev/null; then
        rm -f "$folder/.probe"
        echo "locked-folder.sh: $folder can still be written: neither chattr +i nor chmod a-w took here" >&2
        exit 1
    fi
    ;;
unlock)
    unlock
    ;;
*)
    echo "usage: locked-folder.sh lock FOLDER [FILE...] | unlock FOLDER" >&2
    exit 2
    ;;
esac
