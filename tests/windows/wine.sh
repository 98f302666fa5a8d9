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
# Without a console window Qt writes its messages, Qt Test's results among them, to the
# debugger; this sends them to standard output and error.
export QT_FORCE_STDERR_LOGGING=1
export QT_QPA_FONTDIR
QT_QPA_FONTDIR=$(windows_path /usr/share/fonts/truetype/liberation)
# Wine keeps Linux's QT_ variables from Windows programs and passes WINEQT_NAME on as QT_NAME:
# the tests' platform, scale and fonts reach the program that way.
for name in $(compgen -e | grep '^QT_'); do
    export "WINE$name=${!name}"
done
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# The compiler's runtime DLLs: the C++ library, the stack protector's, the threads'.
runtime=()
for dll in libstdc++-6.dll libwinpthread-1.dll; do
    runtime+=("$(windows_path "$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")")
done
export WINEPATH
WINEPATH="$(windows_path "$qt/bin");${runtime[0]};${runtime[1]}"
exec wine "$@"
