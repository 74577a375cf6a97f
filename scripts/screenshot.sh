#!/usr/bin/env bash
# Takes the documentation's pictures under a virtual X server, each at 96 dpi (docs/NAME.png, the
# ones the user's guide shows) and at 120 dpi (docs/NAME-120dpi.png), so that both show what a user
# sees at either resolution: docs/main-window*.png, the program started on a sample database;
# docs/dialog-*.png, the password, register-access and error dialogs and the file dialog, framed
# by a window manager so that their captions show; docs/editor*.png, the sales document editor
# with an invoice of the sample data open as it opens, framed; and docs/invoice.png, the first
# page of that invoice printed through its print dialog to a PDF file (poppler's pdftoppm turns
# the page into the picture).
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
for dpi in 96 120; do
  suffix=""
  [ "$dpi" = 96 ] || suffix="-${dpi}dpi"
  out="$work/obrazy-$dpi"
  mkdir -p "$out" "$work/glowne-$dpi" "$work/dialogi-$dpi" "$work/faktura-$dpi"
  xvfb-run -a -s "-screen 0 1280x900x24" env QT_QPA_PLATFORM=xcb QT_FONT_DPI="$dpi" \
    "$shot" "$work/glowne-$dpi" "$out/main-window.png"
  xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
    status=0
    export LANG=pl_PL.UTF-8 QT_QPA_PLATFORM=xcb QT_FONT_DPI="$4"
    "$1" --dialogs "$2/dialogi-$4" "$3" || status=$?
    "$1" --document "$2/faktura-$4" "$3" "$2/faktura-$4.pdf" || status=$?
    kill "$wm"
    exit "$status"' screenshot "$shot" "$work" "$out" "$dpi"
  for picture in "$out"/*.png; do
    name="$(basename "$picture" .png)"
    mv "$picture" "docs/$name$suffix.png"
  done
done
# The printed page at the resolution of the report pictures in docs/reports.
pdftoppm -png -r 110 -f 1 -l 1 -singlefile "$work/faktura-96.pdf" "$work/faktura"
mv "$work/faktura.png" docs/invoice.png
