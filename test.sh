#!/usr/bin/env bash
# Builds Quorvel from scratch, runs clang-tidy over its sources and runs every test: first the
# whole suite, then the core and window tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a bounded time (QV_FUZZ_SECONDS, default 30).
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
qv_install_deps
qv_install_test_locale

jobs=$(nproc 2>/dev/null || echo 2)

# Formatting: every C++ file as .clang-format lays it out.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_STRICT=ON
cmake --build build -j "$jobs"
# Static checks of .clang-tidy over the program's sources, from the strict build's compile database.
QV_TIDY_JOBS="$jobs" tools/tidy.sh build
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_STRICT=ON -DQV_BENCHMARKS=OFF
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" -L 'core|gui')

tools/fuzz.sh "${QV_FUZZ_SECONDS:-30}"
tools/installtest.sh
