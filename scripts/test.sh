#!/usr/bin/env bash
# Installs what building and testing need and is missing, then builds and runs
# every test: the optimised build (unit, screen, sound and end-to-end tests), the
# fuzz targets for a short while, then the sanitizer builds (AddressSanitizer
# with UndefinedBehaviorSanitizer, and ThreadSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
jobs=$(nproc)

cmake --preset release -DQM_WERROR=ON -DQM_TESTS=ON -DQM_BENCH=ON >/dev/null
cmake --build --preset release -j "$jobs"
ctest --preset release -j "$jobs"

# Every reader of outside bytes, under libFuzzer.
scripts/fuzz.sh 20

cmake --preset debug -DQM_WERROR=ON >/dev/null
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs" -LE slow

# The threaded parts (timer, keyboard, audio queue and clock) under ThreadSanitizer.
cmake --preset tsan -DQM_WERROR=ON >/dev/null
cmake --build --preset tsan -j "$jobs"
ctest --preset tsan -j "$jobs" -LE "slow|e2e"
