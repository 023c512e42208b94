#!/usr/bin/env bash
# The front door on a bare Debian machine: installs what the build needs (make and the compiler
# included), then hands its arguments to make. "./make.sh run", "./make.sh test", "./make.sh package".
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Needs nothing but bash and the tools every Debian system has (apt-get, dpkg-query). As root it
# installs the missing packages itself, as another user through sudo; a user who has neither gets
# the one command root must run, and nothing else happens.
set -euo pipefail
cd "$(dirname "$0")"

if ! command -v apt-get > /dev/null || ! command -v dpkg-query > /dev/null; then
  echo "This machine has no apt-get or dpkg-query: Quendril is built on Debian 12 (bookworm)." >&2
  echo "Install make, cmake, g++ and the Qt 6 development packages by other means, then run make." >&2
  exit 1
fi

# The packages the asked-for targets need: "run" needs only the program's own, "package" those and
# CPack's tools; making a clean root needs debootstrap; everything else the whole set of the tests
# and tools.
set_name=test
case "$*" in
  run | program) set_name=run ;;
  package) set_name=package ;;
  test-trixie* | test-root*) set_name=root ;;
esac
bash scripts/install-deps.sh "$set_name"

if [ "$*" = run ]; then
  # The program built, then started here rather than by make, so that a machine without a display
  # gets the program's one line and its status 1, not make's report of a failed step as well.
  make program
  exec scripts/run.sh build
fi
exec make "$@"
