#!/usr/bin/env bash
# The program hands its command line to Qt, so Qt's own options work: with no display at all,
# "-platform offscreen" starts it, and "-platform nonesuch" ends it with a message that names
# the platform asked for.
# Usage: qt-options.sh <path to feldoperationen>
set -u
program=${1:?usage: qt-options.sh <program>}
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

fail() {
    echo "FAIL: $*"
    sed 's/^/  /' "$errors"
    exit 1
}

run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        timeout --kill-after=5 "$@" 2>"$errors" >/dev/null
}

run 30 "$program" -platform nonesuch
status=$?
[ "$status" -eq 1 ] || fail "-platform nonesuch: exit status $status, expected 1"
grep -q 'nonesuch' "$errors" || fail "-platform nonesuch: the message does not name the platform"

# Still running after two seconds: it came up on the offscreen platform.
run 2 "$program" -platform offscreen
status=$?
[ "$status" -eq 124 ] || fail "-platform offscreen: exit status $status, expected it still running"
echo "PASS"
