#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test.
# Safe to run repeatedly: only missing packages are installed.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libbullet-dev libsdl2-dev libimgui-dev libstb-dev libopenal-dev libsqlite3-dev
  nlohmann-json3-dev libcli11-dev libgl-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
