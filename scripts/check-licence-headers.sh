#!/usr/bin/env bash
# Checks that every source, script and build file names its licence in an SPDX line near its top.
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Usage: scripts/check-licence-headers.sh [source-dir]. The files are those git knows (outside a git
# checkout, all of the tree but the build folders). Each must carry "SPDX-License-Identifier:
# GPL-3.0-or-later" within its first 40 lines (the AppStream metadata: CC0-1.0).
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard)
else
  mapfile -t files < <(find . -path './build*' -prune -o -type f -print | sed 's|^\./||')
fi
missing=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  case "$f" in
    *.metainfo.xml.in) licence=CC0-1.0 ;;
    *.cpp | *.h | *.py | *.sh | *.cmake | *.cmake.in | *.txt | *.dict | *.desktop | *.1 | Makefile | \
    make.sh | .ci/run) licence=GPL-3.0-or-later ;;
    *) continue ;;
  esac
  if ! head -40 "$f" | grep -q "SPDX-License-Identifier: $licence\$\|SPDX-License-Identifier: $licence -->\$"; then
    echo "no SPDX-License-Identifier: $licence line near the top of $f" >&2
    missing=$((missing + 1))
  fi
done
[ "$missing" -eq 0 ] || { echo "$missing file(s) without a licence line." >&2; exit 1; }
echo "${#files[@]} files looked at; every source, script and build file names its licence."
