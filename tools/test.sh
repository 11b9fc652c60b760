#!/usr/bin/env bash
# Installs what is missing, builds everything in Release and runs every test under a
# virtual X server, with OpenAL's null driver (real mixing, no sound card needed).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FG_BUILD_DIR:-$root/build}"

"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)"
cd "$build"
ALSOFT_DRIVERS=null "$root/tools/ctest-displays.sh" "$(nproc)" --output-on-failure --timeout 300
