#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz (clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a bounded time from its seed corpus. Fails on any crash or sanitizer report.
# Usage: tools/fuzz.sh [seconds per target]   (default 30; QV_FUZZ_BUILD_DIR picks the build dir)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
seconds=${1:-30}
build=${QV_FUZZ_BUILD_DIR:-build-fuzz}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S tests/fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs"

status=0
for target in fuzz_recordfiles fuzz_measures fuzz_numbers fuzz_dstrule fuzz_rulestate; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  log="$build/$target.log"
  # The first folder gathers what the run finds; the committed seeds are only read. Absolute
  # paths: the targets work in a scratch folder of their own.
  if UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$build/$target" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$build/$target-" "$corpus" "$root/tests/fuzz/corpus/$target" >"$log" 2>&1; then
    runs=$(grep -m1 '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    cov=$(grep -E '^#[0-9]+.*(DONE|pulse)' "$log" | tail -n1 | grep -oE 'cov: [0-9]+' || true)
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds} s, ${cov:-cov: ?}, no failure"
  else
    echo "fuzz: $target FAILED (log: $log)" >&2
    tail -n 40 "$log" >&2
    status=1
  fi
done
exit $status
