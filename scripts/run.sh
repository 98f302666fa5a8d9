#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it. With --beispiel NAME it builds and
# starts the example NAME of a function of one's own (a folder of examples/) instead; any other
# arguments go to the program. It builds the debug preset: there a fault in one's own function is
# told with its line.
set -euo pipefail
cd "$(dirname "$0")/.."

target=feldoperationen
program=./build/debug/app/feldoperationen
if [ "${1:-}" = --beispiel ]; then
    example=${2:-}
    if [ -z "$example" ] || [ ! -f "examples/$example/MeineFunktion.cpp" ]; then
        echo "run.sh: unbekanntes Beispiel \"$example\"; vorhanden: $(ls examples | grep -v CMakeLists.txt | tr '\n' ' ')" >&2
        exit 2
    fi
    shift 2
    target=feldoperationen-$example
    program=./build/debug/examples/$target
fi

bash scripts/install-deps.sh build
cmake --preset debug >/dev/null
cmake --build --preset debug --target "$target" --parallel "$(nproc)"
exec "$program" "$@"
