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
    wmlog=$(mktemp)
    # The manager announces itself on the root window once it manages the screen. On a busy
    # machine that can take long, so it is waited for by the clock (two minutes), not by a count
    # of tries; a manager that ended on its way up (a full disk, a lost connection) is started
    # again, and one that never comes up fails the run with what it said, rather than letting a
    # window test run without it.
    managed=
    for attempt in 1 2 3; do
      "$0" >>"$wmlog" 2>&1 &
      wm=$!
      deadline=$((SECONDS + 120))
      while [ $SECONDS -lt $deadline ] && kill -0 "$wm" 2>/dev/null; do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
          managed=1
          break
        fi
        sleep 0.1
      done
      [ -n "$managed" ] && break
      kill "$wm" 2>/dev/null
      wait "$wm" 2>/dev/null
      echo "underwm.sh: $0 did not come up (attempt $attempt)" >>"$wmlog"
    done
    if [ -z "$managed" ]; then
      echo "underwm.sh: no window manager; $0 said:" >&2
      cat "$wmlog" >&2
      rm -f "$wmlog"
      exit 1
    fi
  fi
  QT_QPA_PLATFORM=xcb "$@"
  status=$?
  if [ -n "$wm" ]; then
    kill "$wm" 2>/dev/null
    wait "$wm" 2>/dev/null
    rm -f "$wmlog"
  fi
  exit "$status"' "$wm" "$@"
