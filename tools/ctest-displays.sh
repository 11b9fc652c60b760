#!/usr/bin/env bash
# Usage: tools/ctest-displays.sh JOBS [ctest arguments...]
# Runs ctest in the current folder with JOBS virtual X servers, one per running test: each
# test gets a display of its own through ctest's resource allocation, so windows of tests
# running at the same time never cover each other or steal each other's focus.
set -euo pipefail
jobs="$1"
shift
tmp="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it once it accepts connections.
ids=()
for ((i = 0; i < jobs; ++i)); do
    fifo="$tmp/display$i"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$fifo" 2>"$tmp/xvfb$i.log" &
    pids+=("$!")
    read -r -t 30 n <"$fifo" || { echo "Xvfb did not start:" >&2; cat "$tmp/xvfb$i.log" >&2; exit 1; }
    ids+=("$n")
done

{
    printf '{"version":{"major":1,"minor":0},"local":[{"displays":['
    sep=""
    for n in "${ids[@]}"; do printf '%s{"id":"%s","slots":1}' "$sep" "$n"; sep=","; done
    printf ']}]}\n'
} >"$tmp/resources.json"

# Anything run without an allocation still has a display.
export DISPLAY=":${ids[0]}"
ctest --resource-spec-file "$tmp/resources.json" -j"$jobs" "$@"
