# shellcheck shell=bash
# Sourced by the tests that run on an X server of their own (bash, set -euo pipefail).
#   qv_need TOOL...      skips the test (exit 77) when a tool is not installed
#   qv_work NAME         a private folder in $work, removed at the end with every process in $pids
#   qv_start_xvfb        Xvfb on a free display, exported as DISPLAY with the X platform of Qt

qv_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
}

qv_cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}

qv_work() {
  work=$(mktemp -d "/tmp/qv-$1-XXXXXX")
  chmod 700 "$work"
  pids=()
  trap qv_cleanup EXIT
}

qv_start_xvfb() {
  local _
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  [ -s "$work/display" ] || { cat "$work/xvfb.log"; echo "SKIP: Xvfb did not start"; exit 77; }
  exec 3>&-
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work"
  unset WAYLAND_DISPLAY
}
