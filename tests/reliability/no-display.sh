#!/usr/bin/env bash
# Starts the program where no display can be reached and checks that it ends at once with one
# line on stderr that says what is missing, and status 1: not killed by a signal (no core dump),
# and never with Qt's advice to reinstall the program.
# Usage: no-display.sh <path to feldoperationen>
set -u
program=${1:?usage: no-display.sh <program>}
errors=$(mktemp)
runtime=$(mktemp -d) # a private XDG_RUNTIME_DIR, in which no Wayland compositor listens
trap 'rm -rf "$errors" "$runtime"' EXIT

# An X display number with no server behind it.
free_display=4711
while [ -e "/tmp/.X11-unix/X$free_display" ] || [ -e "/tmp/.X$free_display-lock" ]; do
    free_display=$((free_display + 1))
done

failures=0
# check NAME EXPECTED_TEXT ENV... -- ARGS...: the environment starts empty of displays and
# platforms; the case sets what it needs.
check() {
    local name=$1 expected=$2
    shift 2
    local settings=()
    while [ "$1" != -- ]; do
        settings+=("$1")
        shift
    done
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR="$runtime" "${settings[@]}" \
        timeout --kill-after=5 30 "$program" "$@" 2>"$errors" >/dev/null
    local status=$?
    local problems=()
    [ "$status" -eq 1 ] || problems+=("exit status $status, expected 1")
    local ours
    ours=$(grep -c '^feldoperationen: ' "$errors")
    [ "$ours" -eq 1 ] || problems+=("$ours lines from the program on stderr, expected 1")
    [ "$(wc -l <"$errors")" -eq 1 ] || problems+=("stderr has more than that line")
    grep -qF -- "$expected" "$errors" || problems+=("the message does not say: $expected")
    ! grep -qi 'reinstall' "$errors" || problems+=("the message advises reinstalling")
    if [ ${#problems[@]} -eq 0 ]; then
        echo "ok   $name"
        return
    fi
    failures=$((failures + 1))
    echo "FAIL $name: ${problems[*]}"
    sed 's/^/       /' "$errors"
}

check "no display at all" "weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt" --
check "DISPLAY names a display nobody serves" "die Anzeige „:$free_display“ lässt sich nicht öffnen" \
    DISPLAY=":$free_display" --
check "-display names it" "die Anzeige „:$free_display“ lässt sich nicht öffnen" -- \
    -display ":$free_display"
check "--display, with two dashes" "die Anzeige „:$free_display“" -- --display ":$free_display"
check "-platform xcb without DISPLAY" "DISPLAY ist nicht gesetzt" -- -platform xcb
check "QT_QPA_PLATFORM=xcb without DISPLAY" "DISPLAY ist nicht gesetzt" QT_QPA_PLATFORM=xcb --
check "WAYLAND_DISPLAY names no compositor" "die Anzeige „nowhere-7“ lässt sich nicht öffnen" \
    WAYLAND_DISPLAY=nowhere-7 -- -platform wayland
check "-platform wayland without WAYLAND_DISPLAY" "WAYLAND_DISPLAY ist nicht gesetzt" -- \
    -platform wayland
check "a list of platforms to try, neither reachable" "weder DISPLAY noch WAYLAND_DISPLAY" \
    "QT_QPA_PLATFORM=wayland;xcb" --
check "a platform Qt does not have" "Qt hat keine Plattform „nonesuch“ (vorhanden: " -- \
    -platform nonesuch

if [ "$failures" -ne 0 ]; then
    echo "FAIL: $failures case(s)"
    exit 1
fi
echo "PASS"
