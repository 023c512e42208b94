#!/usr/bin/env bash
# Installs, through apt-get, whichever of the Debian packages the build, tests and tools need are missing.
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  qt6-base-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-wine
  xvfb xauth xdotool imagemagick
  openbox dbus at-spi2-core python3-pyatspi x11-xkb-utils x11-utils x11-xserver-utils xclip wmctrl
  clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
