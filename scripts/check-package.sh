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

# Hardening, as Debian builds programs: no library search path of its own (Qt comes from the
# system's folders), a guard on the stack frames, and the relocation table read-only once started.
program="$root/usr/libexec/quendril/Quendril"
if [ -f "$program" ]; then
  dynamic=$(readelf -d -W "$program")
  if grep -qE '\((RUNPATH|RPATH)\)' <<< "$dynamic"; then
    fail "the program carries a library search path: $(grep -E '\((RUNPATH|RPATH)\)' <<< "$dynamic")"
  fi
  symbols=$(readelf --dyn-syms -W "$program")
  grep -q ' __stack_chk_fail@' <<< "$symbols" \
    || fail "the program has no stack protector (it never calls __stack_chk_fail)"
  grep -q 'BIND_NOW' <<< "$dynamic" || fail "the program binds its symbols lazily (no -z now)"
  grep -q 'GNU_RELRO' <<< "$(readelf -l -W "$program")" || fail "the program has no read-only relocations"
fi
# Every C++ source of the program compiled with each hardening flag this release's dpkg-buildflags
# gives (the unstripped program in the build folder records each unit's compiler options).
if command -v dpkg-buildflags > /dev/null && [ -f "$build/ui/Quendril" ]; then
  producers=$(readelf --debug-dump=info "$build/ui/Quendril" 2> /dev/null \
    | sed -n 's/.*DW_AT_producer.*: \(GNU C++.*\)/\1/p')
  [ -n "$producers" ] || fail "$build/ui/Quendril records no compiler options (no debug information)"
  units=$(wc -l <<< "$producers")
  for flag in $(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get CXXFLAGS); do
    case $flag in
      -fstack-protector* | -fstack-clash-protection | -fcf-protection* | -mbranch-protection=*)
        with=$(grep -c -- " ${flag}\( \|=\|$\)" <<< "$producers" || true)
        [ "$with" -eq "$units" ] \
          || fail "only $with of the program's $units compiled units were built with $flag" ;;
    esac
  done
fi

# The version names the Debian release the package was built on and for.
version=$(dpkg-deb -f "$deb" Version)
release=$(. /etc/os-release && [ "${ID:-}" = debian ] && echo "${VERSION_ID:-}" || true)
if [[ "$release" =~ ^[0-9]+$ ]]; then
  [[ "$version" == *+deb${release}u1 ]] || fail "version $version does not name Debian $release (+deb${release}u1)"
fi
named="quendril_${version}_$(dpkg --print-architecture).deb"
[ "$(basename "$deb")" = "$named" ] || fail "the package file is named $(basename "$deb"), not $named"
zcat "$root/usr/share/doc/quendril/changelog.gz" | head -1 | grep -q "^quendril ($version) " \
  || fail "the changelog's last entry is not for version $version"

# Icons: every theme size (resources/icon_sizes.txt) at its own pixel size, and the scalable master.
sizes=$(grep -v '^#' "$(dirname "$0")/../resources/icon_sizes.txt")
[ -n "$sizes" ] || fail "resources/icon_sizes.txt names no icon size"
for size in $sizes; do
  png="$root/usr/share/icons/hicolor/${size}x${size}/apps/quendril.png"
  if [ ! -f "$png" ]; then fail "no ${size}x${size} icon"; continue; fi
  file -b "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a $size x $size PNG: $(file -b "$png")"
done
svg="$root/usr/share/icons/hicolor/scalable/apps/quendril.svg"
[ -f "$svg" ] && file -b "$svg" | grep -q "SVG" || fail "no scalable SVG icon"

# The menu entry: valid, starting the installed command, with the installed icon.
desktop="$root/usr/share/applications/org.example.quendril.desktop"
if [ -f "$desktop" ]; then
  said=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$said" ] \
    || fail "desktop-file-validate reports on the menu entry (any message fails): $said"
  exec_cmd=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  [ -e "$root/usr/bin/$exec_cmd" ] || fail "the menu entry starts '$exec_cmd', which the package does not put in /usr/bin"
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -f "$root/usr/share/icons/hicolor/48x48/apps/$icon.png" ] || fail "the menu entry's icon '$icon' is not installed"
  # An X11 desktop matches the running window to the entry by the window's class, the program
  # file's name; a Wayland desktop by the app_id, which the program takes from the entry's name.
  wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  [ "$wm_class" = Quendril ] || fail "the menu entry's StartupWMClass is '$wm_class', not the program's class Quendril"
  [ -f "$program" ] && ! grep -qaF "$(basename "$desktop" .desktop)" "$program" \
    && fail "the program does not name its menu entry $(basename "$desktop")"
else
  fail "no menu entry"
fi

# AppStream: valid without the network, naming the menu entry that is installed.
metainfo="$root/usr/share/metainfo/org.example.quendril.metainfo.xml"
if [ -f "$metainfo" ]; then
  # Any message at any level fails, infos and pedantic notes included (they are lines "X: ...").
  said=$(appstreamcli validate --no-color --no-net --pedantic "$metainfo" 2>&1) \
    && ! grep -qE '^[A-Z]: ' <<< "$said" \
    || fail "appstreamcli reports on the metainfo (any message fails):"$'\n'"$said"
  grep -q '<launchable type="desktop-id">org.example.quendril.desktop</launchable>' "$metainfo" \
    || fail "the metainfo does not launch the installed menu entry"
  grep -q '<summary xml:lang="nl">' "$metainfo" || fail "the metainfo has no Dutch summary"
  grep -q '<caption>' "$metainfo" || fail "the screenshot has no caption"
  grep -q '<project_license>GPL-3.0-or-later</project_license>' "$metainfo" \
    || fail "the metainfo does not give the project's licence"
  grep -q '<metadata_license>CC0-1.0</metadata_license>' "$metainfo" \
    || fail "the metainfo does not give its own licence"
  # The other AppStream validator, as software centres built on it read the file. It no longer
  # follows AppStream: its strict level calls AppStream 1.0's <developer> tag, which appstreamcli
  # 1.0 (Debian 13) asks for, an unknown tag; that level runs where the file has the older form.
  levels=(validate-relax validate)
  if grep -q '<developer id=' "$metainfo"; then
    echo "appstream-util validate-strict left out: it does not know AppStream 1.0's <developer> tag"
  else
    levels+=(validate-strict)
  fi
  for level in "${levels[@]}"; do
    appstream-util "$level" --nonet "$metainfo" || fail "appstream-util $level rejects the metainfo"
  done
else
  fail "no metainfo"
fi

for doc in usr/share/man/man1/quendril.1.gz usr/share/doc/quendril/copyright usr/share/doc/quendril/changelog.gz; do
  [ -f "$root/$doc" ] || fail "no /$doc"
done

# The manual page: apropos finds it for "factor" and "gcd" (its NAME line, as man-db reads it), and
# it has the sections a reader looks for.
manpage="$root/usr/share/man/man1/quendril.1.gz"
if [ -f "$manpage" ]; then
  whatis=$(lexgrog "$manpage" || true)
  for word in factor gcd; do
    grep -qw "$word" <<< "${whatis#*: }" || fail "apropos $word would not find the manual page: $whatis"
  done
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" BUGS AUTHOR "SEE ALSO"; do
    zgrep -qx "\.SH \"\?$section\"\?" "$manpage" || fail "the manual page has no $section section"
  done
  zgrep -qF '.BR factor (1)' "$manpage" || fail "the manual page does not refer to factor(1)"
  # The authors' lines are set as written: a line that cannot be broken is not stretched to the
  # full width with wide gaps.
  author=$(MANWIDTH=80 man -l "$manpage" 2> /dev/null | col -bx | sed -n '/^AUTHOR/,/^SEE ALSO/p')
  [ -n "$author" ] || fail "man could not show the manual page's AUTHOR section"
  if grep -qE '[^ ]   +[^ ]' <<< "$author"; then
    fail "the AUTHOR section is set with wide gaps at 80 columns: $author"
  fi
fi

# The licence: GPL-3.0-or-later, in Debian's machine-readable copyright format, pointing to the
# text Debian ships; the AppStream metadata under CC0-1.0.
copyright="$root/usr/share/doc/quendril/copyright"
if [ -f "$copyright" ]; then
  head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file is not in the machine-readable format"
  grep -qx 'License: GPL-3+' "$copyright" || fail "the copyright file does not grant GPL-3+"
  grep -qF '/usr/share/common-licenses/GPL-3' "$copyright" || fail "the copyright file does not point to the GPL's text"
  grep -qx 'License: CC0-1.0' "$copyright" || fail "the copyright file does not give the metadata's licence"
fi

# Installed-Size as dpkg-gencontrol counts it: every file and link rounded up to whole KiB, one
# KiB for every other entry (each directory, the top one included).
installed_size=$(dpkg-deb -f "$deb" Installed-Size)
counted=$(find "$root" -printf '%y %s\n' \
  | awk '$1 == "f" || $1 == "l" { kib += int(($2 + 1023) / 1024); next } { kib += 1 } END { print kib }')
[ "$installed_size" = "$counted" ] || fail "Installed-Size says $installed_size KiB, the files take $counted KiB"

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
