#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game. Without the windowed game (a
# build without SDL2/OpenGL), flies Level_01 headless and prints the outcome instead.
# Extra arguments go to the program started. Without a display the game says so and exits
# 2; on a server, give it a virtual one: xvfb-run -a tools/run.sh
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${FG_BUILD_DIR:-$root/build}"

"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target all

if [ -x "$build/app/flight/flight" ]; then
  exec "$build/app/flight/flight" "$@"
fi
echo "no windowed game in this build: flying Level_01 headless"
exec "$build/app/flight-sim/flight-sim" --scene Level_01 --seconds 120 --until-outcome "$@"
