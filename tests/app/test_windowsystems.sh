#!/usr/bin/env bash
# The program on the window systems of today's desktops.
# Usage: test_windowsystems.sh options <quorvel> <folder of the shipped data>
#   Qt's own options (-platform, -style, -reverse, -qwindowgeometry) each start and end cleanly,
#   and --help needs no display even beside them.
# Usage: test_windowsystems.sh wayland <quorvel> <folder of the shipped data> <test_windowsystem>
#   On weston's headless backend: a Wayland session without an X server starts the program
#   natively; the strip opens, Always on Top is toggled or explained, and --quit-after ends it with
#   0; with XWayland beside it the program runs on X11. Skipped (exit 77) only where weston can't
#   start.
set -euo pipefail
mode=$1 quorvel=$2 data=$3 strip=${4:-}
export LANG=C.UTF-8 TZ=Europe/Paris
work=$(mktemp -d /tmp/qv-windowsystems-XXXXXX)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

folder() {  # a fresh working folder with the shipped cities (the first start seeds its clocks)
  local f="$work/clocks-$RANDOM$RANDOM"
  mkdir -p "$f"
  echo "$f"
}

# Runs the program for a second; it must end by itself with 0 and complain of no option.
runs_cleanly() {  # description, arguments...
  local what=$1 rc=0
  shift
  timeout 60 "$quorvel" --folder "$(folder)" --quit-after 1 "$@" >"$work/out.txt" 2>"$work/err.txt" || rc=$?
  [ "$rc" = 0 ] || { cat "$work/err.txt" >&2; fail "$what: exit $rc"; }
  if grep -qiE "unknown option|unexpected argument" "$work/err.txt"; then
    cat "$work/err.txt" >&2
    fail "$what: an option was refused"
  fi
  echo "ok: $what"
}

if [ "$mode" = options ]; then
  export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/run"
  mkdir -m 700 "$work/run"
  runs_cleanly "-platform offscreen" -platform offscreen
  runs_cleanly "-style Fusion" -style Fusion
  runs_cleanly "--style=Fusion" --style=Fusion
  runs_cleanly "-reverse" -reverse
  runs_cleanly "-qwindowgeometry" -qwindowgeometry 320x200+10+20
  runs_cleanly "all of them" -platform offscreen -style Fusion -reverse -qwindowgeometry 320x200+10+20
  # Before any display is reached.
  out=$(env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$quorvel" -style Fusion --help) ||
    fail "--help beside a Qt option failed"
  [[ $out == *--quit-after* ]] || fail "--help printed: $out"
  rc=0
  env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "$quorvel" -style Fusion --no-such-option 2>"$work/err.txt" ||
    rc=$?
  [ "$rc" = 2 ] && grep -q "no-such-option" "$work/err.txt" || fail "a mistake beside a Qt option: exit $rc"
  echo "options: all checks passed"
  exit 0
fi

[ "$mode" = wayland ] || fail "unknown mode $mode"
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE WAYLAND_DISPLAY

# Starts weston headless on a socket of its own; sets wl_pid. Extra arguments go to weston.
start_weston() {  # socket, log, arguments...
  local socket=$1 log=$2 i
  shift 2
  if ! command -v weston >/dev/null; then
    echo "SKIP: weston is not installed (tools/deps.sh installs it)"
    exit 77
  fi
  weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --width=1024 --height=768 "$@" \
    >"$log" 2>&1 &
  wl_pid=$!
  pids+=("$wl_pid")
  for i in $(seq 1 100); do
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && return 0
    kill -0 "$wl_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "SKIP: weston can't start here:"
  tail -n 5 "$log"
  exit 77
}

start_weston qv-wayland "$work/weston.log"
export WAYLAND_DISPLAY=qv-wayland

# A Wayland session without an X server: the program chooses Wayland itself and starts.
runs_cleanly "Wayland without an X server, no platform chosen"
runs_cleanly "-platform wayland" -platform wayland
QT_QPA_PLATFORM=wayland runs_cleanly "QT_QPA_PLATFORM=wayland"

# The strip on Wayland: opened, Always on Top explained, --quit-after ends it with 0.
(cd "$(folder)" && QT_QPA_PLATFORM=wayland QV_EXPECT_DISPLAY=Wayland timeout 120 "$strip") >"$work/strip.txt" 2>&1 ||
  { cat "$work/strip.txt" >&2; fail "the strip on Wayland"; }
echo "ok: the strip on Wayland"

# XWayland beside the compositor: the program prefers X11 there.
if command -v Xwayland >/dev/null; then
  start_weston qv-xwayland "$work/weston-x.log" --xwayland
  x=""
  for i in $(seq 1 100); do
    x=$(grep -oE 'xserver listening on display :[0-9]+' "$work/weston-x.log" | grep -oE ':[0-9]+' | head -n1 || true)
    [ -n "$x" ] && break
    sleep 0.1
  done
  if [ -z "$x" ]; then
    echo "note: weston started no XWayland; the XWayland checks are left out"
  else
    export WAYLAND_DISPLAY=qv-xwayland DISPLAY=$x
    (cd "$(folder)" && QV_EXPECT_DISPLAY=X11 timeout 120 "$strip" -platform xcb) >"$work/strip-x.txt" 2>&1 ||
      { cat "$work/strip-x.txt" >&2; fail "the strip on XWayland"; }
    echo "ok: the strip on XWayland"
    runs_cleanly "XWayland beside Wayland, no platform chosen"
  fi
else
  echo "note: Xwayland is not installed; the XWayland checks are left out"
fi
echo "wayland: all checks passed"
