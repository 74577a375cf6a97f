#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELONIS_TESTS=OFF >/dev/null
cmake --build build/release --target velonis
exec build/release/src/app/velonis-vat "$@"
