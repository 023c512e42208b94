#!/usr/bin/env bash
# Installs, through apt-get, whichever Debian packages of one set are missing.
#
# Usage: scripts/install-deps.sh [run|package|test|root]
#   run   building and running the program (make run)
#   package  run, plus what builds the Debian package (make package: CPack's dependency scan, and
#         appstreamcli, which tells the form of metainfo the release's AppStream reads)
#   test  run, plus every test, check, benchmark and the package (make test; the default)
#   root  making a clean Debian root to run the tests in (make test-trixie)
# The names exist on Debian 12 and 13 alike (unversioned clang, libclang-rt-dev).
# SPDX-License-Identifier: GPL-3.0-or-later
set -euo pipefail

run_packages=(
  g++ make cmake pkg-config
  qt6-base-dev libglib2.0-dev
  fonts-liberation fonts-wine
)
package_packages=(
  "${run_packages[@]}"
  dpkg-dev file appstream
)
test_packages=(
  "${run_packages[@]}"
  libgtest-dev ccache
  xvfb xdotool imagemagick
  openbox dbus-daemon at-spi2-core python3-pyatspi x11-xkb-utils x11-utils x11-xserver-utils
  xclip wmctrl
  sway qt6-wayland wtype grim wl-clipboard
  orca xwayland
  clang libclang-rt-dev
  dpkg-dev file appstream appstream-util desktop-file-utils lintian man-db
)
root_packages=(make debootstrap git)

case "${1:-test}" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${package_packages[@]}") ;;
  test) packages=("${test_packages[@]}") ;;
  root) packages=("${root_packages[@]}") ;;
  *) echo "usage: $0 [run|package|test|root]" >&2; exit 2 ;;
esac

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
