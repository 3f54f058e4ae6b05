#!/usr/bin/env bash
# Builds everything and runs the whole test suite. PRESET=release tests the release build,
# PRESET=asan runs it under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
preset=${PRESET:-default}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
