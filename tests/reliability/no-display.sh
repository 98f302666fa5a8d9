#!/usr/bin/env bash
# Starts the program with no display at all and checks that it ends at once with a clear
# message on stderr and a failure status, not killed by a signal (no core dump).
# Usage: no-display.sh <path to feldoperationen>
set -u
program=${1:?usage: no-display.sh <program>}
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
    timeout --kill-after=5 30 "$program" 2>"$errors" >/dev/null
status=$?

echo "exit status: $status"
echo "stderr:"
sed 's/^/  /' "$errors"

fail() {
    echo "FAIL: $*"
    exit 1
}
[ "$status" -ne 0 ] || fail "the program ended with status 0"
[ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "the program did not end within 30 s"
[ "$status" -lt 128 ] || fail "the program was killed by signal $((status - 128))"
grep -q '^feldoperationen: ' "$errors" || fail "no message from the program on stderr"
grep -qi 'platform plugin' "$errors" || fail "the message does not say what is missing"
echo "PASS"
