#!/usr/bin/env bash
# Runs test_x11raise on Xvfb under openbox. Usage: test_x11raise.sh <test_x11raise>
# Skipped (exit 77) where Xvfb or openbox is not installed (tools/deps.sh installs both).
set -euo pipefail
binary=$1
# shellcheck source=tests/support/xvfb.sh
source "$(dirname "$0")/../support/xvfb.sh"
qv_need Xvfb openbox
qv_work x11raise
qv_start_xvfb
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
sleep 1
QTEST_FUNCTION_TIMEOUT=60000 "$binary"
