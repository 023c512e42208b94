#!/usr/bin/env bash
# Checks the Debian package "make package" built: its files, the menu entry, the AppStream
# metadata, the declared dependencies, and lintian at every level (any tag fails).
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/check-package.sh [build-dir]
set -euo pipefail
build=${1:-build}
shopt -s nullglob
debs=("$build"/quendril_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "Expected one quendril_*.deb in $build, found ${#debs[@]}: run make package." >&2; exit 1; }
deb=${debs[0]}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The program: /usr/bin/quendril leads to a file named Quendril, whose name gives the title.
link="$root/usr/bin/quendril"
if [ ! -L "$link" ]; then
  fail "/usr/bin/quendril is not a link to the program file"
else
  target=$(readlink -f "$link")
  [ "$(basename "$target")" = Quendril ] || fail "/usr/bin/quendril leads to $target, not to a file named Quendril"
  [ -x "$target" ] || fail "$target is not an executable file"
fi

# Icons: every theme size at its own pixel size, and the scalable master.
for size in 16 22 24 32 48 64 128 256; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/quendril.png"
  if [ ! -f "$png" ]; then fail "no ${size}x${size} icon"; continue; fi
  file -b "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a $size x $size PNG: $(file -b "$png")"
done
svg="$root/usr/share/icons/hicolor/scalable/apps/quendril.svg"
[ -f "$svg" ] && file -b "$svg" | grep -q "SVG" || fail "no scalable SVG icon"

# The menu entry: valid, starting the installed command, with the installed icon.
desktop="$root/usr/share/applications/org.example.quendril.desktop"
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the menu entry"
  exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -e "$root/usr/bin/$exec_cmd" ] || fail "the menu entry starts '$exec_cmd', which the package does not put in /usr/bin"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "the menu entry's icon '$icon' is not installed"
else
  fail "no menu entry"
fi

# AppStream: valid without the network, naming the menu entry that is installed.
metainfo="$root/usr/share/metainfo/org.example.quendril.metainfo.xml"
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net --pedantic "$metainfo" || fail "appstreamcli rejects the metainfo"
  grep -q '<launchable type="desktop-id">org.example.quendril.desktop</launchable>' "$metainfo" \
    || fail "the metainfo does not launch the installed menu entry"
  grep -q '<summary xml:lang="nl">' "$metainfo" || fail "the metainfo has no Dutch summary"
  grep -q '<caption>' "$metainfo" || fail "the screenshot has no caption"
else
  fail "no metainfo"
fi

for doc in usr/share/man/man1/quendril.1.gz usr/share/doc/quendril/copyright usr/share/doc/quendril/changelog.gz; do
  [ -f "$root/$doc" ] || fail "no /$doc"
done

# Dependencies: the libraries from the scan, and the fonts the window asks for by name.
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6widgets6 libqt6gui6 libc6 fonts-liberation; do
  grep -qw "$needed" <<< "$depends" || fail "Depends lacks $needed: $depends"
done

# lintian at every level, pedantic and informational included: any tag fails.
lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" || fail "lintian gave tags (above)"

if [ "$failures" -ne 0 ]; then
  echo "$deb: $failures check(s) failed." >&2
  exit 1
fi
echo "$deb: files, menu entry, metainfo, dependencies and lintian all pass."
