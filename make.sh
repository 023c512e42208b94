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

bash scripts/install-deps.sh
exec make "$@"
