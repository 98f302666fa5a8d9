#!/usr/bin/env bash
# Runs a program of the Windows cross build under Wine: CTest's emulator for every test program
# of that build. Qt's DLLs come from the Windows Qt, the Wine prefix is the build's own and made
# on first use; the display is the one in DISPLAY (scripts/windows.sh --test starts an Xvfb), where
# Wine makes the hidden windows Qt's event loop needs even on the offscreen platform. The
# offscreen platform reads its fonts from one folder, the Liberation faces.
# Usage: wine.sh <Windows Qt prefix> <Wine prefix> <program.exe> [arguments]
set -euo pipefail
qt=${1:?usage: wine.sh <Qt prefix> <Wine prefix> <program> [arguments]}
export WINEPREFIX=${2:?usage: wine.sh <Qt prefix> <Wine prefix> <program> [arguments]}
shift 2

# Wine names every folder of the machine under drive Z:.
windows_path() {
    printf 'Z:%s' "${1//\//\\}"
}

export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export WINEPATH
WINEPATH=$(windows_path "$qt/bin")
export QT_QPA_FONTDIR
QT_QPA_FONTDIR=$(windows_path /usr/share/fonts/truetype/liberation)
exec wine "$@"
