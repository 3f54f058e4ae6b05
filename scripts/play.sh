#!/usr/bin/env bash
# Builds the game and runs it: in a window when a display exists, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target corvantis
exec build/default/app/corvantis "$@"
