#!/usr/bin/env bash
# The Alarms dialog's drop-down lists as a screen reader on Linux reads them, over an
# accessibility bus of the test's own: each known by its label and showing its choice as its text.
# Skipped (exit 77) where Xvfb, dbus-daemon or at-spi2-core's bus launcher is not installed
# (tools/deps.sh installs them).
# Usage: test_atspinames.sh <quorvel> <atspiwalk>
set -euo pipefail
quorvel=$1 walk=$2
launcher=/usr/libexec/at-spi-bus-launcher
# shellcheck source=tests/support/xvfb.sh
source "$(dirname "$0")/../support/xvfb.sh"
qv_need Xvfb dbus-daemon dbus-send "$launcher"
qv_work atspi
qv_start_xvfb
address=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$work/bus.pid")
pids+=("$(cat "$work/bus.pid")")
export LANG=C.UTF-8
export DBUS_SESSION_BUS_ADDRESS=$address QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 HOME="$work"
unset AT_SPI_BUS_ADDRESS
# The accessibility bus, as a desktop session starts it; the program and the walk learn its
# address from the session bus.
"$launcher" --launch-immediately >"$work/launcher.log" 2>&1 &
pids+=($!)
for i in $(seq 1 100); do
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.a11y.Bus 2>/dev/null | grep -q "boolean true" && break
  sleep 0.1
done
"$quorvel" --folder "$work/folder" --quit-after 120 >"$work/out.txt" 2>&1 &
pids+=($!)
"$walk" "Alarms!" "Alarms" >"$work/lists.txt" || {
  cat "$work/out.txt" "$work/launcher.log"
  echo "FAIL: the walk failed"
  exit 1
}
cat >"$work/expected.txt" <<'END'
Date -- month | Date -- month | Jan.
Time -- am or pm | Time -- am or pm | am
Frequency | Frequency | Daily
Status | Status | Enabled
Sound | Sound | Default
END
diff -u "$work/expected.txt" "$work/lists.txt" || { echo "FAIL: the lists as a screen reader reads them"; exit 1; }
echo "PASS"
