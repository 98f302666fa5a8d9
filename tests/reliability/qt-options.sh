#!/usr/bin/env bash
# The command line, with no display at all: the program's own options answer without one, an
# argument neither the program nor Qt knows is refused before Qt starts, and Qt's own options
# reach Qt.
# Usage: qt-options.sh <path to feldoperationen> <the project's version>
set -u
program=${1:?usage: qt-options.sh <program> <version>}
version="feldoperationen ${2:?usage: qt-options.sh <program> <version>}"
out=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$out" "$errors"' EXIT

failures=0
fail() {
    failures=$((failures + 1))
    echo "FAIL $*"
    sed 's/^/       out: /' "$out"
    sed 's/^/       err: /' "$errors"
}

run() {
    local seconds=$1
    shift
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        timeout --kill-after=5 "$seconds" "$program" "$@" >"$out" 2>"$errors"
}

# Help and version: status 0, the text on stdout, nothing on stderr.
help_cases=(
    "--help|Aufruf: feldoperationen"
    "-h|man feldoperationen"
    "--help|-platform"
    "-platform offscreen --help|Qt"
    "--version|$version"
    "-style Fusion --version|$version"
)
for case in "${help_cases[@]}"; do
    IFS='|' read -r arguments expected <<<"$case"
    read -ra argv <<<"$arguments"
    run 30 "${argv[@]}"
    status=$?
    if [ "$status" -ne 0 ] || ! grep -qF -- "$expected" "$out" || [ -s "$errors" ]; then
        fail "$arguments: status $status, expected 0 with \"$expected\" on stdout and no stderr"
    else
        echo "ok   $arguments: $expected"
    fi
done
run 30 --version
[ "$(cat "$out")" = "$version" ] || fail "--version prints more than \"$version\""

# Refused: status 2, one line on stderr naming the argument, nothing on stdout. The first
# wrong argument decides, also before --help.
refused_cases=(
    "-foo|unbekannte Option „-foo“"
    "--nonesuch|„--nonesuch“"
    "-|„-“"
    "--|„--“"
    "-help|„-help“"
    "-platform=offscreen|„-platform=offscreen“"
    "-reverse=yes|„-reverse=yes“"
    "-style Fusion -bogus --version|„-bogus“"
    "-bogus --help|„-bogus“"
    "notes.txt|unerwartetes Argument „notes.txt“"
    "-platform|zur Option „-platform“ fehlt der Wert"
    "-reverse -qwindowtitle|„-qwindowtitle“ fehlt der Wert"
)
for case in "${refused_cases[@]}"; do
    IFS='|' read -r arguments expected <<<"$case"
    read -ra argv <<<"$arguments"
    run 30 "${argv[@]}"
    status=$?
    if [ "$status" -ne 2 ] || ! grep -qF -- "$expected" "$errors" || [ "$(wc -l <"$errors")" -ne 1 ] ||
        [ -s "$out" ]; then
        fail "$arguments: status $status, expected 2 and one line on stderr with \"$expected\""
    else
        echo "ok   $arguments"
    fi
done

# Qt's options pass the program's check, with their values (even a value that looks like an
# option), with one dash or two: --version after them answers.
qt_cases=(
    "-platform offscreen" "--platform offscreen" "-platformpluginpath /nowhere"
    "-platformtheme none" "-plugin none" "-qmljsdebugger port:1234" "-qmljsdebugger=port:1234"
    "-qwindowgeometry 640x480+10+10" "-qwindowicon icon.png" "-qwindowtitle -Titel-"
    "-reverse" "--reverse" "-session 1234_5678" "-style Fusion" "-style=Fusion" "--style=Fusion"
    "-stylesheet my.qss" "-stylesheet=my.qss" "-widgetcount" "-display :0" "-geometry 640x480"
    "-name feld" "-title Feld" "-visual 0x21" "-nograb" "-dograb" "-testability" "--testability"
    "-icon icon.png" "-qdebug" "-qdevel"
)
for arguments in "${qt_cases[@]}"; do
    read -ra argv <<<"$arguments"
    run 30 "${argv[@]}" --version
    status=$?
    if [ "$status" -ne 0 ] || [ "$(cat "$out")" != "$version" ]; then
        fail "$arguments --version: status $status, expected 0 and \"$version\""
    else
        echo "ok   $arguments"
    fi
done

# A value is taken as the value, not as an option: here --version is the window's title, so
# the program goes on to start Qt, which finds no display.
run 30 -qwindowtitle --version
status=$?
[ "$status" -eq 1 ] && grep -q 'DISPLAY' "$errors" ||
    fail "-qwindowtitle --version: status $status, expected 1 from the missing display"

# They reach Qt: on the offscreen platform, with options set, the program is still running
# after two seconds; a platform Qt does not have ends it with a message naming that platform.
run 2 -platform offscreen -style Fusion -name feld -qwindowtitle Titel -reverse -testability
status=$?
[ "$status" -eq 124 ] || fail "-platform offscreen with options: status $status, expected it still running"
run 2 --platform offscreen
status=$?
[ "$status" -eq 124 ] || fail "--platform offscreen: status $status, expected it still running"
run 30 -platform nonesuch
status=$?
[ "$status" -eq 1 ] && grep -q 'nonesuch' "$errors" ||
    fail "-platform nonesuch: status $status, expected 1 and a message naming the platform"

if [ "$failures" -ne 0 ]; then
    echo "FAIL: $failures case(s)"
    exit 1
fi
echo "PASS"
