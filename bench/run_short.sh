#!/usr/bin/env bash
# Runs every benchmark once in its short mode, so a benchmark that no longer runs (or whose run
# no longer stands for what it measures) fails here. The figures of such short runs mean
# nothing; the benchmarks' own full runs give them.
#
#   run_short.sh BUILD_DIR
#
# BUILD_DIR holds bench/bench_* and app/corvantis. The window benchmarks run under a virtual
# display when Xvfb is installed.
set -euo pipefail

build=${1:?usage: run_short.sh BUILD_DIR}
here=$(cd "$(dirname "$0")" && pwd)
failed=()
ran=0
run() {
    local name=$1
    shift
    echo "== $name (short)"
    local start=$SECONDS
    if "$@"; then
        echo "== $name: ran in $((SECONDS - start)) s"
    else
        echo "== $name: FAILED (exit $?)"
        failed+=("$name")
    fi
    ran=$((ran + 1))
}

shopt -s nullglob
programs=("$build"/bench/bench_*)
[ ${#programs[@]} -gt 0 ] || { echo "no benchmarks under $build/bench" >&2; exit 1; }
for program in "${programs[@]}"; do
    [ -x "$program" ] || continue
    name=$(basename "$program")
    case "$name" in
        bench_frame_bench) run "$name" "$program" --short ;;
        # Timed rounds of their own: one round.
        bench_prefs_bench) run "$name" "$program" --rounds=1 --benchmark_min_time=0.01 ;;
        # The others are plain benchmark-library programs: each benchmark for a moment.
        *) run "$name" "$program" --benchmark_min_time=0.01 ;;
    esac
done
if command -v Xvfb >/dev/null; then
    run window_start bash "$here/window_start.sh" "$build" 1
    run window_cpu bash "$here/window_cpu.sh" "$build" 1 1
else
    echo "== window benchmarks skipped: no Xvfb"
fi
echo "$((ran - ${#failed[@]})) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ] || { echo "failed: ${failed[*]}" >&2; exit 1; }
