#!/usr/bin/env bash
# Shows that the Debian package is reproducible: built again, it comes out byte for byte the same.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/check-reproducible.sh [build-dir]
#
# Two comparisons with the package "make package" left in build-dir:
#  1. cpack run once more on the same build folder, later (the files' times, the archive's order);
#  2. the package built from nothing from a copy of the sources at another path, under umask 077
#     (the paths in the program, the resources' times, the files' modes).
# In a git checkout the copy holds the files git knows and the new files it does not ignore, as
# they are in the working tree, so a tree with changes not yet committed is compared with itself;
# in a tree without git (one unpacked from git archive) it holds every file but what .gitignore
# names. Its build folder lies where build-dir lies from the sources (build/ inside them, as a
# clone builds it): the generated sources include the headers by their path from there, and the
# debug information, from which the program's build-id is made, holds that path. Only what the
# package holds is built the second time (the program preset: no tests, no benchmarks). A
# difference is shown file by file (diffoscope, where it is installed, shows more).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
shopt -s nullglob
debs=("$build"/quendril_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "Expected one quendril_*.deb in $build, found ${#debs[@]}: run make package." >&2; exit 1; }
deb=${debs[0]}
name=$(basename "$deb")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

in_checkout() { command -v git > /dev/null && git -C "$source" rev-parse --git-dir > /dev/null 2>&1; }

# Both builds stamp the package with one time: SOURCE_DATE_EPOCH where the caller sets it, or else
# the time of the sources' last commit, which cpack reads from git itself and the copy, having no
# git, is handed. Outside a checkout neither build has git, and both take the changelog's date.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && in_checkout; then
  SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi

# The sources, as a list of names ending in NUL.
list_sources() {
  if in_checkout; then
    git -C "$source" ls-files -z --cached --others --exclude-standard
  else
    (cd "$source" && find . \( -path './build*' -o -path ./shots -o -path ./Testing \
        -o -name __pycache__ -o -name '*.png.tmp' \) -prune -o \( -type f -o -type l \) -print0)
  fi
}

failures=0
# compare WHAT OTHER-DEB: cmp, and where they differ, what differs.
compare() {
  local what=$1 other=$2
  if cmp "$deb" "$other"; then
    echo "reproducible: $what gives the same $name ($(stat -c %s "$deb") bytes)"
    return
  fi
  echo "FAIL: $what gives another $name" >&2
  failures=$((failures + 1))
  if command -v diffoscope > /dev/null; then
    diffoscope "$deb" "$other" >&2 || true
    return
  fi
  mkdir -p "$work/a" "$work/b"
  dpkg-deb -R "$deb" "$work/a"
  dpkg-deb -R "$other" "$work/b"
  diff -r "$work/a" "$work/b" >&2 || true
  diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$other") >&2 || true
}

# 1. cpack again, into a folder of its own.
(cd "$build" && cpack -G DEB -B "$work/again" > "$work/again.log") \
  || { cat "$work/again.log" >&2; exit 1; }
compare "cpack run again on $build" "$work/again/$name"

# 2. A fresh build of a copy of the sources, configured as the first was.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
copy="$work/elsewhere/$(basename "$source")"
copy_build="$copy/$(realpath --relative-to="$source" "$build")"
(
  umask 077
  mkdir -p "$copy"
  list_sources | (cd "$source" && tar --null -T - -cf -) | tar -C "$copy" --no-same-permissions -xf -
  cd "$copy"
  cmake --preset program -B "$copy_build" \
    -DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)" \
    -DCMAKE_CXX_COMPILER="$(cached CMAKE_CXX_COMPILER)" \
    -DCMAKE_CXX_FLAGS="$(cached CMAKE_CXX_FLAGS)" \
    -DQUENDRIL_FAST_PATHS="$(cached QUENDRIL_FAST_PATHS)" \
    -DQUENDRIL_WERROR="$(cached QUENDRIL_WERROR)" \
    -DQUENDRIL_EMAIL="$(cached QUENDRIL_EMAIL)" \
    -DQUENDRIL_WEB_ADDRESS="$(cached QUENDRIL_WEB_ADDRESS)" > "$work/elsewhere.log"
  cmake --build "$copy_build" -j "${JOBS:-$(nproc)}" >> "$work/elsewhere.log"
  cd "$copy_build" && cpack -G DEB >> "$work/elsewhere.log"
) || { cat "$work/elsewhere.log" >&2; exit 1; }
compare "a fresh build of the sources at another path, under umask 077" "$copy_build/$name"

if [ "$failures" -ne 0 ]; then
  trap - EXIT
  echo "$deb is not reproducible; both builds are kept in $work for a closer look." >&2
  exit 1
fi
