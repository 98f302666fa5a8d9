#!/usr/bin/env bash
# --seed on the command line, with no display at all: a wrong or repeated seed is refused with
# one line naming it and status 2 before Qt starts, so no window; a right one is taken (the
# program then goes on to --version, which answers without a display). What the seed does to
# the fills is the real-window test e2e_seed.
# Usage: seed-option.sh <path to feldoperationen>
set -u
program=${1:?usage: seed-option.sh <program>}
out=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$out" "$errors"' EXIT

failures=0
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout --kill-after=5 30 \
        "$program" "$@" >"$out" 2>"$errors"
}

refused_cases=(
    "--seed|zur Option „--seed“ fehlt der Wert"
    "--seed abc|der Startwert „abc“ ist keine Zahl"
    "--seed=|der Startwert „“ ist keine Zahl"
    "--seed -1|der Startwert „-1“ ist keine Zahl"
    "--seed +1|der Startwert „+1“ ist keine Zahl"
    "--seed 12x|der Startwert „12x“ ist keine Zahl"
    "--seed 4294967296|der Startwert „4294967296“ liegt nicht zwischen 0 und 4294967295"
    "--seed=99999999999999999999|der Startwert „99999999999999999999“ liegt nicht zwischen 0 und 4294967295"
    "--seed 1 --seed 1|die Option „--seed“ ist mehr als einmal angegeben"
    "--seed=1 --seed 2 --version|die Option „--seed“ ist mehr als einmal angegeben"
)
for case in "${refused_cases[@]}"; do
    IFS='|' read -r arguments expected <<<"$case"
    read -ra argv <<<"$arguments"
    run "${argv[@]}"
    status=$?
    if [ "$status" -ne 2 ] || [ "$(wc -l <"$errors")" -ne 1 ] || ! grep -qF -- "$expected" "$errors" ||
        [ -s "$out" ]; then
        echo "FAIL $arguments: status $status, expected 2 with one line \"$expected\" on stderr"
        sed 's/^/       err: /' "$errors"
        failures=$((failures + 1))
    else
        echo "ok   $arguments: $(cat "$errors")"
    fi
done

for arguments in "--seed 0" "--seed 4294967295" "--seed=2026" "--seed 007"; do
    read -ra argv <<<"$arguments"
    run "${argv[@]}" --version
    status=$?
    if [ "$status" -ne 0 ] || [ -s "$errors" ]; then
        echo "FAIL $arguments --version: status $status, expected 0 and no stderr"
        sed 's/^/       err: /' "$errors"
        failures=$((failures + 1))
    else
        echo "ok   $arguments --version"
    fi
done

run --help
grep -qF -- "--seed N" "$out" || { echo "FAIL --help does not name --seed"; failures=$((failures + 1)); }

echo "$failures failures"
[ "$failures" -eq 0 ]
