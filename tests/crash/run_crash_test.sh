#!/usr/bin/env bash
# Runs the crash test with any number of kills:
#   tests/crash/run_crash_test.sh KILLS [SEED]
# BUILD_DIR names the build folder (default: build). The test prints its seed;
# giving it again repeats the same sequence of steps and kill delays.
set -euo pipefail
cd "$(dirname "$0")/../.."
kills="${1:?usage: run_crash_test.sh KILLS [SEED]}"
build_dir="${BUILD_DIR:-build}"
cmake --build "$build_dir" --target test_crash
# No time limit on the test function: a thousand kills take a while.
export QT_QPA_PLATFORM=offscreen ORVANE_CRASH_KILLS="$kills" QTEST_FUNCTION_TIMEOUT=86400000
[ -n "${2:-}" ] && export ORVANE_CRASH_SEED="$2"
exec "$build_dir/tests/crash/test_crash" killsNeverLoseACommittedDive
