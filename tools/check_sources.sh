#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The build lists its sources by name, so a new file that nobody adds to a list
# would silently never be compiled (a test file never run). This names every
# .cpp file of the tree that no CMakeLists.txt in its folder or above it lists,
# and exits 1 if there is one.
#   tools/check_sources.sh [SOURCE_DIR]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
bad=0
while IFS= read -r file; do
  name="$(basename "$file")"
  dir="$(dirname "$file")"
  listed=0
  while :; do
    if [[ -f "$dir/CMakeLists.txt" ]] && grep -qE "(^|[[:space:]/(])${name//./\\.}([[:space:])]|$)" "$dir/CMakeLists.txt"; then
      listed=1
      break
    fi
    [[ "$dir" == "$root" ]] && break
    dir="$(dirname "$dir")"
  done
  if [[ $listed == 0 ]]; then
    echo "${file#"$root"/}: listed in no CMakeLists.txt"
    bad=1
  fi
done < <(find "$root"/{rules,solver,engine,host,display,shell,bench,tests,tools} \
  -name '*.cpp' -not -path '*/corpus/*' 2>/dev/null | sort)
exit $bad
