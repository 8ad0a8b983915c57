#!/usr/bin/env bash
# A desktop that sets its density through the X resource Xft.dpi (192: twice the 96 of a plain
# screen) gets the layout of a scale factor of 2: test_highdpi runs on Xvfb once with
# QT_SCALE_FACTOR=2 and once with Xft.dpi: 192, each writes the geometry of the main window's and a
# dialog's controls, and the two must be the same.
# Usage: test_xftdpi.sh <test_highdpi>; skips (77) without xvfb-run or xprop.
set -euo pipefail
probe=$1

if [ "${2:-}" = inner ]; then
  work=$3
  export QT_QPA_PLATFORM=xcb
  QT_SCALE_FACTOR=2 QV_LAYOUT_FILE="$work/scaled.txt" "$probe" >"$work/scaled.log" 2>&1 ||
    { cat "$work/scaled.log" >&2; exit 1; }
  # -noreset keeps the root window's resources between the clients.
  xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "$(printf 'Xft.dpi:\t192\n')"
  QV_EXPECT_SCALE=2 QV_LAYOUT_FILE="$work/xftdpi.txt" "$probe" >"$work/xftdpi.log" 2>&1 ||
    { cat "$work/xftdpi.log" >&2; exit 1; }
  exit 0
fi

command -v xvfb-run >/dev/null && command -v xprop >/dev/null || { echo "no xvfb-run or xprop"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "$0" "$probe" inner "$work"
[ -s "$work/scaled.txt" ] || { echo "test_xftdpi: no layout written" >&2; exit 1; }
if ! diff -u "$work/scaled.txt" "$work/xftdpi.txt"; then
  echo "test_xftdpi: Xft.dpi: 192 gives another layout than a scale factor of 2" >&2
  exit 1
fi
echo "test_xftdpi: the same layout, $(wc -l <"$work/scaled.txt") controls"
