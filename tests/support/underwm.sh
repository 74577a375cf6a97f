#!/usr/bin/env bash
# Runs a window test program on a virtual X server with a window manager (openbox), where windows
# are stacked, framed and activated as on a user's desktop; the offscreen platform has no window
# manager and stacks nothing. Exits 77 (CTest's skip) when a tool is missing:
# scripts/install-deps.sh installs them.
# --no-wm: the same X server with no window manager at all.
set -u
wm=openbox
if [ "${1:-}" = "--no-wm" ]; then
  wm=
  shift
fi
for tool in xvfb-run Xvfb xprop $wm; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is missing; scripts/install-deps.sh installs it" >&2
    exit 77
  fi
done
exec xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  wm=
  if [ -n "$0" ]; then
    "$0" >/dev/null 2>&1 &
    wm=$!
    # The manager announces itself on the root window once it manages the screen; on a busy
    # machine that can take many seconds, so it is waited for up to a minute.
    for _ in $(seq 600); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
      sleep 0.1
    done
  fi
  QT_QPA_PLATFORM=xcb "$@"
  status=$?
  if [ -n "$wm" ]; then
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
  fi
  exit "$status"' "$wm" "$@"
