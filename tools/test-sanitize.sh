#!/usr/bin/env bash
# Builds everything with GCC's address and undefined-behaviour sanitizers in build-asan/
# (FG_BUILD_DIR overrides it) and runs every test, as tools/test.sh does. Any sanitizer
# report fails its test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FG_BUILD_DIR:-$root/build-asan}"
jobs="${FG_JOBS:-$(nproc)}"

"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFG_SANITIZE=ON
cmake --build "$build" -j"$jobs"
cd "$build"
ALSOFT_DRIVERS=null "$root/tools/ctest-displays.sh" "$jobs" --output-on-failure --timeout 300
