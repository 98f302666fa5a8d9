#!/usr/bin/env bash
# Installs what is missing, builds the program in the debug and the sanitizer build and runs the
# whole test suite headless. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh test

# In CI warnings are errors.
prefix=""
if [ -n "${CI:-}" ]; then
    prefix="ci-"
fi
jobs=$(nproc)
started=$SECONDS

for build in debug asan; do
    echo "== ${build} build"
    cmake --preset "${prefix}${build}" >/dev/null
    cmake --build --preset "${prefix}${build}" --parallel "$jobs"
done

echo "== tests, debug build"
ctest --preset "${prefix}debug" --parallel "$jobs"

# The real-window, memory and package tests run once, in the debug build; of them only the
# accessibility bus fuzzer and the learner's mistakes in the real window run in the sanitizer
# build too, where a stray read or write shows and the sanitizers find the mistakes first.
echo "== tests, sanitizer build"
ASAN_OPTIONS=detect_leaks=1 ctest --preset "${prefix}asan" --parallel "$jobs" --label-exclude 'e2e|memory|package'
ctest --preset "${prefix}asan" --label-regex fuzz
ctest --preset "${prefix}asan" --parallel "$jobs" --label-regex mistakes

# The Windows program, cross-built against a Qt for Windows kept in a cache between runs, its
# tests under Wine and its zip's program in a real window.
echo "== Windows build, tests under Wine"
bash scripts/windows.sh --test

echo "== all tests passed in $((SECONDS - started)) s"
