#!/usr/bin/env bash
# Takes the documentation's pictures under a virtual X server: docs/main-window.png, the program
# started on a sample database; docs/dialog-*.png, the password, register-access and error
# dialogs and the file dialog at 120 dpi, framed by a window manager so that their captions show;
# docs/editor.png, the sales document editor with an invoice of the sample data open, framed; and
# docs/invoice.png, the first page of that invoice printed through its print dialog to a PDF file
# (poppler's pdftoppm turns the page into the picture).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# VELONIS_SCREENSHOT names a velonis-screenshot built in another tree; else build/release's.
shot="${VELONIS_SCREENSHOT:-}"
if [ -z "$shot" ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELONIS_TESTS=OFF >/dev/null
  cmake --build build/release --target velonis-screenshot
  shot="$PWD/build/release/tools/screenshot/velonis-screenshot"
fi
shot="$(realpath "$shot")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/dialogi" "$work/faktura"
xvfb-run -a -s "-screen 0 1280x900x24" env QT_QPA_PLATFORM=xcb \
  "$shot" "$work" "$PWD/docs/main-window.png"
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  status=0
  LANG=pl_PL.UTF-8 QT_QPA_PLATFORM=xcb QT_FONT_DPI=120 "$1" --dialogs "$2/dialogi" "$3" || status=$?
  LANG=pl_PL.UTF-8 QT_QPA_PLATFORM=xcb "$1" --document "$2/faktura" "$3" "$2/faktura.pdf" \
    || status=$?
  kill "$wm"
  exit "$status"' screenshot "$shot" "$work" "$PWD/docs"
# The printed page at the resolution of the report pictures in docs/reports.
pdftoppm -png -r 110 -f 1 -l 1 -singlefile "$work/faktura.pdf" "$work/faktura"
mv "$work/faktura.png" docs/invoice.png
