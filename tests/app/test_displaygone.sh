#!/usr/bin/env bash
# The clocks are saved as they change: a clock added just before the X server ends is in
# actvclks.dat after the program ended with it, and the folder's lock is gone; a clock added a
# moment before a kill -9 is saved too. Skipped (exit 77) where Xvfb or xdotool is missing.
# Usage: test_displaygone.sh <quorvel> <quorvel-seed> <folder of the shipped data>
set -euo pipefail
quorvel=$(realpath "$1") seed=$(realpath "$2") data=$(realpath "$3")
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || exit 77
export LANG=C.UTF-8 TZ=Europe/London QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY
work=$(mktemp -d /tmp/qv-displaygone-XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; for f in "$work"/*/err.txt; do echo "== $f"; cat "$f"; done >&2; exit 1; }

xserver=0
start_x() {
  local fd="$work/display-$RANDOM"
  Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 >"$fd" 2>/dev/null &
  xserver=$!
  pids+=("$xserver")
  local i
  for i in $(seq 1 100); do [ -s "$fd" ] && break; sleep 0.1; done
  [ -s "$fd" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$fd")"
}

copy=0
start_copy() {  # folder: the shipped cities and three seeded clocks
  mkdir -p "$1"
  cp "$data/cityinfo.dat" "$1/"
  "$seed" "$1" >/dev/null
  (cd "$1" && exec "$quorvel" >"$1/out.txt" 2>"$1/err.txt") &
  copy=$!
  pids+=("$copy")
  local i
  for i in $(seq 1 300); do
    xdotool search --name "^Quorvel -" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "no clock window came up"
}

# Cities, Select a City; Lima with Start Clock on Exit; OK. The new clock window has it in its title.
add_lima() {
  xdotool key alt+c s
  local i
  for i in $(seq 1 200); do xdotool search --name "^Select a City" >/dev/null 2>&1 && break; sleep 0.1; done
  xdotool type --delay 20 Lima
  xdotool key Tab Tab space alt+o
  for i in $(seq 1 200); do xdotool search --name "^Quorvel - Lima" >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "no clock for Lima was opened"
}

has_lima() { grep -q Lima "$1/actvclks.dat"; }

# The display goes away at once after the change: the pending save is written on the way out.
a="$work/a"
start_x
start_copy "$a"
has_lima "$a" && fail "fixture: Lima is among the seeded clocks"
add_lima
kill "$xserver"
rc=0; wait "$copy" || rc=$?
grep -q "X11 connection broke" "$a/err.txt" || fail "the program did not lose its display: rc $rc"
has_lima "$a" || fail "the clock added before the display went away was lost"
[ ! -e "$a/quorvel.lock" ] || fail "the lock outlived the program"
wait "$xserver" 2>/dev/null || true

# A kill -9 after the change: the clock was saved already, with no exit to save it. The save comes
# half a second after the change; a loaded machine is given more time before the kill.
b="$work/b"
start_x
start_copy "$b"
add_lima
for i in $(seq 1 100); do has_lima "$b" && break; sleep 0.1; done
kill -9 "$copy"
wait "$copy" 2>/dev/null || true
has_lima "$b" || fail "the clock added a second before a kill -9 was lost"
kill "$xserver"
echo "ok"
