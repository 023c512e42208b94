#!/usr/bin/env bash
# Installs, through apt-get, whichever of the Debian packages the build, tests and tools need are missing.
# SPDX-License-Identifier: GPL-3.0-or-later
set -euo pipefail

packages=(
  g++ make cmake pkg-config
  qt6-base-dev libglib2.0-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation fonts-wine
  xvfb xauth xdotool imagemagick
  openbox dbus at-spi2-core python3-pyatspi x11-xkb-utils x11-utils x11-xserver-utils xclip wmctrl
  clang-14 libclang-rt-14-dev
  dpkg-dev file appstream appstream-util desktop-file-utils lintian man-db
  python3-pyatspi at-spi2-core dbus-daemon
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo > /dev/null; then
    # Nothing here can install packages: name the one command root must run, then stop.
    command="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
    cat >&2 <<MESSAGE
Quendril needs Debian packages that are not installed yet:
  ${missing[*]}
Installing them needs root, and this user is not root and has no sudo. Ask root to run, once:

  $command

(for example with root's password: su -c '$command')
Then run this command again.
MESSAGE
    exit 1
  fi
  sudo="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
