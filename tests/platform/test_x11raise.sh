#!/usr/bin/env bash
# Runs test_x11raise on Xvfb under openbox. Usage: test_x11raise.sh <test_x11raise>
# Skipped (exit 77) where Xvfb or openbox is not installed (tools/deps.sh installs both).
set -euo pipefail
binary=$1
for tool in Xvfb openbox; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d /tmp/qv-x11raise-XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for i in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "SKIP: Xvfb did not start"; exit 77; }
export DISPLAY=:$(head -n1 "$work/display") QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
unset WAYLAND_DISPLAY
chmod 700 "$work"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1
QTEST_FUNCTION_TIMEOUT=60000 "$binary"
