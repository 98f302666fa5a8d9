#!/usr/bin/env bash
# Where cpack takes SOURCE_DATE_EPOCH from (packaging/source-date-epoch.cmake), in a scratch
# folder: a value in the environment wins; else a git checkout gives its last commit's time; an
# unpacked source tarball, even one lying inside another repository, gives the date of its
# changelog's newest entry; a value that is no number of seconds is an error.
#
# Usage: check-source-date.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail

script=$1/packaging/source-date-epoch.cmake
scratch=$2

for tool in git dpkg-parsechangelog; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAIL: $tool is missing (scripts/install-deps.sh test installs it)"
        exit 1
    fi
done

rm -rf "$scratch"
mkdir -p "$scratch"
# A source tree with a changelog whose newest entry is of the given date.
make_source() {
    mkdir -p "$1/packaging"
    cat >"$1/packaging/changelog" <<CHANGELOG
feldoperationen (1.0.1) unstable; urgency=medium

  * Newest entry.

 -- Maintainer <maintainer@example.org>  $2

feldoperationen (1.0.0) unstable; urgency=medium

  * Older entry.

 -- Maintainer <maintainer@example.org>  Mon, 01 Jan 2024 00:00:00 +0000
CHANGELOG
}
# Commits everything in the repository $1 at the time $2 (seconds since the epoch).
commit_at() {
    git -C "$1" add -A &&
        GIT_COMMITTER_DATE="@$2 +0000" GIT_AUTHOR_DATE="@$2 +0000" \
            git -C "$1" -c user.name=Test -c user.email=test@example.org \
                commit -q --allow-empty -m "at $2"
}

checkout=$scratch/checkout
make_source "$checkout" "Thu, 01 Jun 2023 00:00:00 +0000"
git init -q "$checkout" && commit_at "$checkout" 1600000000 && commit_at "$checkout" 1650000000 ||
    { echo "FAIL: cannot make the git fixture"; exit 1; }

outer=$scratch/outer
git init -q "$outer" && touch "$outer/README" && commit_at "$outer" 1650000000 ||
    { echo "FAIL: cannot make the git fixture"; exit 1; }
tarball=$outer/feldoperationen-1.0.1
make_source "$tarball" "Tue, 14 Nov 2023 22:13:20 +0000"

failures=0
# case | source | SOURCE_DATE_EPOCH ("-" for unset) | the value and its origin cpack prints,
# or "error"
while IFS='|' read -r name source environment expected; do
    if [ "$environment" = - ]; then
        output=$(env -u SOURCE_DATE_EPOCH cmake -DCPACK_FELD_SOURCE_DIR="$source" -P "$script" 2>&1)
    else
        output=$(SOURCE_DATE_EPOCH=$environment cmake -DCPACK_FELD_SOURCE_DIR="$source" \
            -P "$script" 2>&1)
    fi
    status=$?
    if [ "$expected" = error ]; then
        if [ "$status" -eq 0 ]; then
            echo "FAIL: $name: accepted, printed: $output"
            failures=$((failures + 1))
        else
            echo "ok: $name: $(grep -m 1 'SOURCE_DATE_EPOCH' <<<"$output" | sed 's/^ *//')"
        fi
    elif [ "$status" -ne 0 ] || [ "$output" != "-- SOURCE_DATE_EPOCH=$expected" ]; then
        echo "FAIL: $name: status $status, printed '$output', expected '$expected'"
        failures=$((failures + 1))
    else
        echo "ok: $name: $output"
    fi
done <<CASES
the environment wins over the last commit|$checkout|1234567890|1234567890 (from the environment)
a checkout gives its last commit|$checkout|-|1650000000 (from the last commit)
an empty value counts as none|$checkout||1650000000 (from the last commit)
a tarball in another repository gives its changelog|$tarball|-|1700000000 (from packaging/changelog)
a value that is no number is an error|$checkout|yesterday|error
CASES

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all source date cases passed"
