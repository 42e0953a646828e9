#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs what building and running need and is missing, builds the optimised
# program (without the tests, in a build folder of its own) and starts it in
# songs/ on the demo song (scripts/start.sh; --new starts on an empty song).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release -B build/run -DQM_TESTS=OFF -DQM_BENCH=OFF >/dev/null
cmake --build build/run --target quavermill
exec scripts/start.sh build/run "$@"
