#!/usr/bin/env bash
# Installs what is missing, builds Quorvel and starts it in the user's folder
# ${XDG_DATA_HOME:-~/.local/share}/quorvel, which the program prepares itself on the first start
# (the shipped data files copied in when absent, the first clocks chosen). Extra arguments go to
# the program (quorvel --help lists them).
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
qv_install_deps

build="${QV_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target quorvel
exec "$build/quorvel" --user-folder "$@"
