#!/usr/bin/env bash
# CPU use of the game's window, idle on a full-board save, under a virtual display (software
# rendering): the process's user and system time over a measured stretch, as a share of one core.
#
#   window_cpu.sh BUILD_DIR [SECONDS] [RUNS]
#
# BUILD_DIR holds app/corvantis and bench/bench_frame_bench (which writes the save). Each run
# starts a fresh Xvfb and a fresh copy of the save, lets the game settle for 3 s, then measures
# SECONDS (default 20). With several RUNS (default 3) the median share is printed last. Each run
# also prints the game time, frames and coins the game reached, so a board held still (a pop-up
# stopping time) is not taken for a quiet window. WINDOW_CPU_SCREEN sets the virtual screen
# (default 540x960x24, where the window is 95% of the canvas; 1080x1920x24 gives it whole).
set -euo pipefail

build=${1:?usage: window_cpu.sh BUILD_DIR [SECONDS] [RUNS]}
seconds=${2:-20}
runs=${3:-3}
screen=${WINDOW_CPU_SCREEN:-540x960x24}
. "$(cd "$(dirname "$0")" && pwd)/window_common.sh"
tick=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

shares=()
for ((run = 1; run <= runs; run++)); do
    rm -rf "$work/data" && cp -r "$work/template" "$work/data"
    start_display "$screen"
    DISPLAY=":$display" "$game" --data-dir "$work/data" --status-json "$work/status.json" \
        >"$work/game.log" 2>&1 &
    game_pid=$!
    sleep 3
    kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.log" >&2; exit 1; }
    start=$(cpu_ticks "$game_pid")
    t0=$(date +%s.%N)
    sleep "$seconds"
    end=$(cpu_ticks "$game_pid")
    t1=$(date +%s.%N)
    share=$(awk -v a="$start" -v b="$end" -v t="$tick" -v s="$t0" -v e="$t1" \
        'BEGIN { printf "%.1f", (b - a) / t / (e - s) * 100 }')
    shares+=("$share")
    kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=""
    # The board was playing, not held by a pop-up: game time and coins went on.
    played=$(sed -n 's/.*"gameTime": *\([0-9.]*\).*/\1/p' "$work/status.json" 2>/dev/null | head -1)
    coins=$(sed -n 's/.*"coins": *\([0-9.e+]*\).*/\1/p' "$work/status.json" 2>/dev/null | head -1)
    frames=$(sed -n 's/.* in \([0-9]*\) frames.*/\1/p' "$work/game.log" | tail -1)
    echo "run $run: window CPU ${share}% of one core over ${seconds} s" \
        "(${played:-?} s of game time, ${frames:-?} frames, ${coins:-?} coins at the end)"
    stop_display
done
median=$(printf '%s\n' "${shares[@]}" | median)
echo "window_cpu_share: ${median}% of one core (median of $runs runs; target <= 25%)"
