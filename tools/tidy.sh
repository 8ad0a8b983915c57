#!/usr/bin/env bash
# Runs clang-tidy with the checks of .clang-tidy over the program's own sources (not the tests,
# the developer tools or the generated files), from the compile database of a build folder
# (default build/, as ./test.sh configures it). Fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
jobs=${QV_TIDY_JOBS:-2}
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)

if [ ! -f "$build/compile_commands.json" ]; then
  echo "tidy.sh: $build/compile_commands.json is missing: configure the build first" >&2
  exit 1
fi

# The tracked C++ sources that the build compiles, tests and developer tools left out.
mapfile -t files < <(python3 - "$build/compile_commands.json" <<'PY'
import json, os, subprocess, sys
root = os.getcwd()
compiled = {os.path.realpath(os.path.join(e["directory"], e["file"])) for e in json.load(open(sys.argv[1]))}
tracked = subprocess.run(["git", "ls-files", "*.cpp"], capture_output=True, text=True, check=True).stdout.split()
for f in tracked:
    if f.startswith(("tests/", "tools/perf/")):
        continue
    if os.path.realpath(os.path.join(root, f)) in compiled:
        print(f)
PY
)
if [ "${#files[@]}" -eq 0 ]; then
  echo "tidy.sh: no source of the program in $build/compile_commands.json" >&2
  exit 1
fi

echo "clang-tidy: ${#files[@]} files, $jobs at a time"
printf '%s\0' "${files[@]}" | xargs -0 -n 1 -P "$jobs" "$tidy" -p "$build" --quiet
