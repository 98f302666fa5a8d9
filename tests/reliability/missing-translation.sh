#!/usr/bin/env bash
# Where Qt's German texts are missing, the program still starts, with Qt's English texts, and
# says once on stderr what is missing and which package brings it. A copy of the program with
# a qt.conf beside it points Qt's translations folder at an empty one (and its plugins folder
# where it is, which qt.conf would otherwise move beside the copy too).
# Usage: missing-translation.sh <path to feldoperationen> <Qt's plugins folder>
set -u
program=${1:?usage: missing-translation.sh <program> <plugins folder>}
plugins=${2:?usage: missing-translation.sh <program> <plugins folder>}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$program" "$work/feldoperationen"
mkdir "$work/empty"
printf '[Paths]\nPlugins=%s\nTranslations=%s\n' "$plugins" "$work/empty" >"$work/qt.conf"

fail() {
    echo "FAIL: $*"
    sed 's/^/  /' "$work/errors"
    exit 1
}

# It says what is missing as it starts; still running two seconds after that, it came up.
# The wait for the line is for the line: its deadline only catches a program that hangs.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    "$work/feldoperationen" -platform offscreen 2>"$work/errors" >/dev/null &
pid=$!
for _ in $(seq 600); do
    if grep -q 'qtbase_de.qm' "$work/errors" || ! kill -0 "$pid" 2>/dev/null; then
        break
    fi
    sleep 0.1
done
sleep 2
if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    wait "$pid"
else
    wait "$pid"
    fail "exit status $?, expected it still running"
fi
[ "$(grep -c '^feldoperationen: .*qtbase_de.qm' "$work/errors")" -eq 1 ] ||
    fail "not one line on stderr about the missing qtbase_de.qm"
grep -q "$work/empty/qtbase_de.qm" "$work/errors" || fail "the message does not name the file"
grep -q 'qt6-translations-l10n' "$work/errors" || fail "the message does not name the package"
sed 's/^/  /' "$work/errors"
echo "PASS"
