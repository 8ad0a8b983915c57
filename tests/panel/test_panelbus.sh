#!/usr/bin/env bash
# The panel icon on a private session bus and an X server of its own: once with the test's own
# StatusNotifierWatcher, once with none. Skipped (exit 77) where no X server or bus can start.
# Usage: test_panelbus.sh <test_panelbus>
set -euo pipefail
test=$1
command -v dbus-daemon >/dev/null && command -v xvfb-run >/dev/null || { echo "SKIP: no dbus-daemon or xvfb-run"; exit 77; }
export LANG=C.UTF-8 QT_QPA_PLATFORM=xcb QTEST_FUNCTION_TIMEOUT=60000
work=$(mktemp -d /tmp/qv-panelbus-XXXXXX)
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
run() {  # the bus is new for each run, so no name of the last one lingers
  local address
  address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$work/pid")
  pid=$(cat "$work/pid")
  DBUS_SESSION_BUS_ADDRESS=$address xvfb-run -a -s "-screen 0 1280x1024x24" env "$@" "$test"
  kill "$pid" 2>/dev/null || true
  pid=
}
run QV_PANEL_WATCHER=ours
run QV_PANEL_NO_WATCHER=1
