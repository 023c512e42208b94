#!/usr/bin/env bash
# Runs the README's test command, ./make.sh test, as root in a clean Debian root of its own: made
# by debootstrap (minbase) from this machine's configured Debian source, with this clone's
# committed files copied in by git archive. The program, the tests and the package are built and
# checked there with that release's compilers, Qt and tools.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/test-in-root.sh [RELEASE [COMMAND]]   (trixie and ./make.sh test unless given;
#        needs root)
#
# Between runs on one machine it keeps, in $QUENDRIL_CACHE (/var/cache/quendril), the freshly
# debootstrapped root as a tarball, apt's downloaded packages and the compiler cache; every run
# still starts from that bare root and installs the packages through the README's command.
# QUENDRIL_FRESH=1 makes the root again from nothing and empties both caches first.
set -euo pipefail
# The whole script is one block, read before any of it runs: editing the file during a long run
# cannot change what the run does.
{
release=${1:-trixie}
command=${2:-./make.sh test}
cache=${QUENDRIL_CACHE:-/var/cache/quendril}
here=$(cd "$(dirname "$0")/.." && pwd)

if [ "$(id -u)" -ne 0 ]; then
  echo "Making and entering a Debian root needs root: run this as root (or through sudo)." >&2
  exit 1
fi
for tool in debootstrap chroot git mount; do
  command -v "$tool" > /dev/null || { echo "$tool is missing: scripts/install-deps.sh root installs it." >&2; exit 1; }
done

# The machine's own Debian source: the first archive (not the security one) it is configured with.
mirror=""
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  mirror=$(awk '/^URIs:/ { for (i = 2; i <= NF; i++) if ($i !~ /security/) { print $i; exit } }' \
    /etc/apt/sources.list.d/debian.sources)
fi
if [ -z "$mirror" ] && [ -f /etc/apt/sources.list ]; then
  mirror=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { if ($i !~ /security/) { print $i; exit } else break } }' \
    /etc/apt/sources.list)
fi
if [ -z "$mirror" ]; then
  echo "No Debian source found in /etc/apt/sources.list.d/debian.sources or /etc/apt/sources.list." >&2
  exit 1
fi

started=$(date +%s)
phase_start=$started
phase() {
  local now
  now=$(date +%s)
  printf '== %-44s %4d s\n' "$1" $((now - phase_start))
  phase_start=$now
}

mkdir -p "$cache"
tarball="$cache/$release-minbase.tar"
archives="$cache/$release-archives"
if [ "${QUENDRIL_FRESH:-0}" = 1 ]; then
  rm -rf "$tarball" "$archives" "$cache/ccache"
fi
mkdir -p "$archives/partial"

root=$(mktemp -d /var/tmp/quendril-"$release".XXXXXX)
# The root's own / must be open to every user, as on a machine: the tests run sway as nobody.
chmod 755 "$root"
mounted=()
cleanup() {
  local status=$?
  # Whatever the tests left running inside the root (a bus, an X server) ends before the mounts go.
  local pid
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    if [ "$(readlink "/proc/$pid/root" 2> /dev/null)" = "$root" ]; then
      kill -TERM "$pid" 2> /dev/null || true
    fi
  done
  sleep 1
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2> /dev/null || umount -l "${mounted[i]}" 2> /dev/null || true
  done
  # Only an unmounted root is removed: a mount left inside must never take the host's files along.
  if ! grep -q " $root" /proc/mounts; then
    rm -rf --one-file-system "$root"
  else
    echo "Left $root in place: something is still mounted inside it." >&2
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -f "$tarball" ]; then
  tar -xf "$tarball" -C "$root"
  chmod 755 "$root"
  phase "bare $release root unpacked from the cache"
else
  debootstrap --variant=minbase "$release" "$root" "$mirror" > "$root.debootstrap.log" 2>&1 || {
    tail -n 20 "$root.debootstrap.log" >&2
    rm -f "$root.debootstrap.log"
    exit 1
  }
  rm -f "$root.debootstrap.log"
  # debootstrap's own downloads are not kept in the tarball.
  rm -f "$root"/var/cache/apt/archives/*.deb
  tar -cf "$tarball.new" -C "$root" . && mv "$tarball.new" "$tarball"
  phase "bare $release root made by debootstrap"
fi

mount_in() {  # mount_in TARGET MOUNT-ARGS...
  local target="$root$1"
  shift
  mkdir -p "$target"
  mount "$@" "$target"
  mounted+=("$target")
  # Nothing mounted inside the root may show through to the host's own /dev (on systems whose
  # mounts are shared, a bind mount would pass the next mounts on to its source).
  mount --make-private "$target"
}
mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs -o mode=1777,nosuid,nodev tmpfs
mount_in /var/cache/apt/archives --bind "$archives"
# The compiler cache of the builds in the roots, kept between runs like apt's packages (each
# release's compilers make objects of their own).
mkdir -p "$cache/ccache"
mount_in /var/cache/quendril/ccache --bind "$cache/ccache"

mkdir -p "$root/root/quendril"
git -C "$here" archive --format=tar HEAD | tar -xf - -C "$root/root/quendril"
phase "mounts and the clone's committed files"

# A clean environment: nothing of this shell's display, bus or build settings reaches the root.
status=0
chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
  PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
  CCACHE_DIR=/var/cache/quendril/ccache \
  ${QUENDRIL_DISPLAYS:+QUENDRIL_DISPLAYS=$QUENDRIL_DISPLAYS} ${JOBS:+JOBS=$JOBS} \
  /bin/bash -c "cd /root/quendril && $command" || status=$?
phase "$command in the $release root"

now=$(date +%s)
printf '== %-44s %4d s\n' "all, in the $release root" $((now - started))
if [ "$status" -ne 0 ]; then
  echo "$command failed in the $release root (status $status)." >&2
fi
exit "$status"
}
