#!/usr/bin/env bash
# Takes the documentation's pictures under a virtual X server: docs/main-window.png, the program
# started on a sample database; docs/dialog-*.png, the password, register-access and error
# dialogs and the file dialog at 120 dpi, framed by a window manager so that their captions show.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELONIS_TESTS=OFF >/dev/null
cmake --build build/release --target velonis-screenshot
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 1280x900x24" env QT_QPA_PLATFORM=xcb \
  build/release/tools/screenshot/velonis-screenshot "$work" "$PWD/docs/main-window.png"
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  LANG=pl_PL.UTF-8 QT_QPA_PLATFORM=xcb QT_FONT_DPI=120 "$1" --dialogs "$2" "$3"
  status=$?
  kill "$wm"
  exit "$status"' screenshot "$PWD/build/release/tools/screenshot/velonis-screenshot" "$work" "$PWD/docs"
