#!/usr/bin/env bash
# Installs what is missing, builds the Debug tree with AddressSanitizer and
# UndefinedBehaviorSanitizer (libraries, tools, tests) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELONIS_SANITIZE=ON -DVELONIS_TESTS=ON >/dev/null
cmake --build build/debug -j "$jobs"
cd build/debug
ctest --output-on-failure -j "$jobs" "$@"
