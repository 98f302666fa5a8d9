#!/usr/bin/env bash
# The Windows program's tests, under Wine on a private Xvfb: the executables' hardening as a PE
# tool reads it, every Qt Test program of the Windows build (CTest, with tests/windows/wine.sh as
# the emulator), and the zip's program in a real window (wine_window.py).
# Usage: run-tests.sh <CMake preset of the Windows build> <the zip>
set -euo pipefail
cd "$(dirname "$0")/../.."
preset=${1:?usage: run-tests.sh <preset> <zip>}
zip_file=${2:?usage: run-tests.sh <preset> <zip>}
jobs=${FELD_JOBS:-$(nproc)}
work=$(mktemp -d)

display=120
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp </dev/null >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=:$display
export WINEPREFIX=$PWD/build/$preset/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
openbox=
cleanup() {
    [ -z "$openbox" ] || kill "$openbox" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done

# The Wine prefix and a wineserver that stays for the whole run, started here with nothing
# inherited: the services Wine starts with its first program would otherwise hold that program's
# output open, and CTest would wait for them.
started=$SECONDS
# (One may still run from an earlier run: then that one stays.)
wineserver -p </dev/null >/dev/null 2>&1 || true
wineboot -i </dev/null >/dev/null 2>&1
echo "Wine prefix ready in $((SECONDS - started)) s"

unzip -q "$zip_file" -d "$work"
program_folder=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'Feldoperationen-*')

echo "== Windows: hardening of the programs"
failures=0
for exe in "$program_folder"/*.exe; do
    report=$(pesec "$exe")
    for property in ASLR DEP/NX 'Stack cookies'; do
        if ! grep -Eq "^$property[^:]*: +yes" <<<"$report"; then
            echo "FAIL: $(basename "$exe") lacks $property"
            failures=$((failures + 1))
        fi
    done
    headers=$(x86_64-w64-mingw32-objdump -p "$exe")
    if ! grep -q 'Subsystem.*(Windows GUI)' <<<"$headers"; then
        echo "FAIL: $(basename "$exe") is not a program of the window system"
        failures=$((failures + 1))
    fi
done
[ "$failures" -eq 0 ] || exit 1
echo "ASLR, DEP and the stack protector in each of $(ls "$program_folder"/*.exe | wc -l) programs"

echo "== Windows: tests under Wine"
# A test that fails runs once more: Wine's emulation makes a loaded machine slower still, and a
# time bound that a test still holds can fail on that alone. A fault fails twice.
ctest --preset "$preset" --parallel "$jobs" --repeat until-pass:2

echo "== Windows: the zip's program in a real window under Wine"
openbox </dev/null >"$work/openbox.log" 2>&1 &
openbox=$!
python3 tests/windows/wine_window.py "$program_folder" "$PWD/build/$preset/artifacts/wine-window"
