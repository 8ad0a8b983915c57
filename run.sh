#!/usr/bin/env bash
# Installs what is missing, builds Quorvel, prepares its working folder and starts it there.
# The working folder is ${XDG_DATA_HOME:-~/.local/share}/quorvel; the data files Quorvel ships are
# copied in only when absent, so the user's own files are never replaced.
set -euo pipefail
cd "$(dirname "$0")"
repo=$(pwd)
source tools/deps.sh
qv_install_deps

build="${QV_BUILD_DIR:-build}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target quorvel quorvel-seed

work="${XDG_DATA_HOME:-$HOME/.local/share}/quorvel"
mkdir -p "$work"
for f in data/*.dat; do
  [ -e "$f" ] || continue
  [ -e "$work/$(basename "$f")" ] || cp "$f" "$work/"
done
# The first run's clocks: the city of this machine's zone as the base clock, and a few others.
if [ -x "$build/quorvel-seed" ] && [ ! -e "$work/actvclks.dat" ]; then
  "$build/quorvel-seed" "$work" || echo "quorvel: could not prepare the first clocks; starting without them" >&2
fi

case "$build" in
  /*) program="$build/quorvel" ;;
  *) program="$repo/$build/quorvel" ;;
esac
cd "$work"
exec "$program"
