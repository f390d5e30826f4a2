#!/usr/bin/env bash
# Builds Brindlewood and starts the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/deps.sh" --play
build="$root/build"
cmake -S "$root" -B "$build" -DBRINDLEWOOD_TESTS=OFF -DBRINDLEWOOD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target brindlewood
cd "$root/resources"
exec "$build/shell/brindlewood" "$@"
