#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that each layer includes only the layers below it (docs/architecture.md,
# "Layers and what may include what") and that nothing below the shell
# includes a Qt header, and that within the folders of the rules, the engine,
# the host and the display no files include each other in a circle (a header and its source file count as one). Prints every include that
# breaks a rule, or the files of a circle, and exits 1.
#   tools/check_layers.sh [SOURCE_DIR]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
declare -A allowed=(
  [rules]="rules"
  [solver]="solver rules"
  [engine]="engine rules"
  [host]="host engine solver rules"
  [display]="display engine rules"
)
bad=0
for layer in "${!allowed[@]}"; do
  [[ -d "$root/$layer" ]] || continue
  while IFS= read -r line; do
    file="${line%%:*}"
    target="$(sed -E 's/.*#include "([a-z_]+)\/.*/\1/' <<<"$line")"
    if [[ " ${allowed[$layer]} " != *" $target "* ]]; then
      echo "${file#"$root"/}: $layer may not include $target/: ${line#*:}"
      bad=1
    fi
  done < <(grep -rnE '^\s*#\s*include "[a-z_]+/' "$root/$layer" --include='*.cpp' --include='*.h' |
    sed -E 's/^([^:]+):[0-9]+:/\1:/')
  if grep -rnE '^\s*#\s*include <Q' "$root/$layer" --include='*.cpp' --include='*.h'; then
    echo "$layer: a Qt header below the shell"
    bad=1
  fi
done
# Circles within a folder: an edge from a file (header and source as one) to each header
# of the same folder it includes; tsort names the files of any circle.
for folder in rules engine host display shell solver; do
  [[ -d "$root/$folder" ]] || continue
  edges="$(cd "$root/$folder" && grep -HE '^\s*#\s*include "'"$folder"'/[a-z_]+\.h"' -- *.cpp *.h 2>/dev/null |
    sed -E 's/^([a-z_]+)\.(cpp|h):.*#\s*include "'"${folder//\//\\/}"'\/([a-z_]+)\.h".*/\1 \3/' |
    awk '$1 != $2' | sort -u || true)"
  [[ -n "$edges" ]] || continue
  if ! loop="$(tsort <<<"$edges" 2>&1 >/dev/null)" || [[ -n "$loop" ]]; then
    echo "$folder: files that include each other in a circle:"
    grep -v 'input contains a loop' <<<"$loop" | sed -E 's/^tsort: /  /'
    bad=1
  fi
done
exit "$bad"
