#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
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

# Sanitizer reports go to files, so that one from a program that a test runs
# (the editor in tmux, whose screen nobody reads, or that dies of a signal
# before its exit code could tell) counts as well.
sanitized_ctest() {
  local reports status=0
  reports=$(mktemp -d)
  ASAN_OPTIONS="log_path=$reports/asan" UBSAN_OPTIONS="log_path=$reports/ubsan:print_stacktrace=1" \
    TSAN_OPTIONS="log_path=$reports/tsan" ctest "$@" || status=1
  # (Files with only the statistics of the suppressions used are no finding.)
  local findings
  findings=$(grep -l -E "ERROR: |WARNING: ThreadSanitizer|runtime error:" "$reports"/* 2>/dev/null || true)
  if [ -n "$findings" ]; then
    echo "sanitizer reports:"
    cat $findings
    status=1
  fi
  rm -rf "$reports"
  return $status
}

# Every test but the hours-long soaks (release only: 15 min of the chip under ASan) under
# AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --preset debug -DQM_WERROR=ON >/dev/null
cmake --build --preset debug -j "$jobs"
sanitized_ctest --preset debug -j "$jobs" -LE soak

# Every test with threads (timer, host, audio queue and clock, the programs in tmux) under
# ThreadSanitizer.
cmake --preset tsan -DQM_WERROR=ON >/dev/null
cmake --build --preset tsan -j "$jobs"
sanitized_ctest --preset tsan -j "$jobs" -LE soak
