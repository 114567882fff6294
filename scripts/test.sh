#!/usr/bin/env bash
# Installs what is missing, builds Orvane and runs the whole test suite.
# ORVANE_SANITIZE=ON builds and tests under AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --with-test-tools
sanitize="${ORVANE_SANITIZE:-OFF}"
build_dir="build"
[ "$sanitize" = "ON" ] && build_dir="build-sanitize"
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVANE_SANITIZE="$sanitize"
cmake --build "$build_dir"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build_dir" --output-on-failure
