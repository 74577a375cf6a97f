#!/usr/bin/env bash
# Takes docs/main-window.png: the program started on a sample database under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELONIS_TESTS=OFF >/dev/null
cmake --build build/release --target velonis-screenshot
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 1280x900x24" env QT_QPA_PLATFORM=xcb \
  build/release/tools/screenshot/velonis-screenshot "$work" "$PWD/docs/main-window.png"
