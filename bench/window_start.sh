#!/usr/bin/env bash
# The game window's start under a virtual display, on a full-board save: the time from launching
# the game to its first frame written as a screenshot (the PNG's modification time), the
# process's peak resident memory over that run, and the resident memory of the window left idle
# for a few seconds afterwards.
#
#   window_start.sh BUILD_DIR [RUNS]
#
# BUILD_DIR holds app/corvantis and bench/bench_frame_bench (which writes the save). Each run
# gets a fresh Xvfb and a fresh copy of the save; the medians of RUNS (default 5) are printed
# last. WINDOW_START_SCREEN sets the virtual screen (default 540x960x24).
set -euo pipefail

build=${1:?usage: window_start.sh BUILD_DIR [RUNS]}
runs=${2:-5}
screen=${WINDOW_START_SCREEN:-540x960x24}
. "$(cd "$(dirname "$0")" && pwd)/window_common.sh"


starts=() peaks=() idles=()
for ((run = 1; run <= runs; run++)); do
    start_display "$screen"

    # Start to first frame, and the peak memory of a run that ends there.
    rm -rf "$work/data" "$work/shot.png" && cp -r "$work/template" "$work/data"
    t0=$(date +%s.%N)
    DISPLAY=":$display" "$game" --data-dir "$work/data" --screenshot "$work/shot.png" --at 0 \
        >"$work/game.log" 2>&1 &
    game_pid=$!
    # The kernel's high-water mark only grows: its last reading before the exit is the peak.
    peak_kib=0
    while kill -0 "$game_pid" 2>/dev/null; do
        while read -r key value _; do
            [ "$key" = "VmHWM:" ] && peak_kib=$value
        done 2>/dev/null <"/proc/$game_pid/status" || true
        sleep 0.01
    done
    wait "$game_pid" || { game_pid=""; cat "$work/game.log" >&2; exit 1; }
    game_pid=""
    shot=$(stat -c %.9Y "$work/shot.png")
    start_ms=$(awk -v a="$t0" -v b="$shot" 'BEGIN { printf "%.0f", (b - a) * 1000 }')
    peak_mib=$(awk -v k="$peak_kib" 'BEGIN { printf "%.1f", k / 1024 }')

    # The window left idle on the board.
    rm -rf "$work/data" && cp -r "$work/template" "$work/data"
    DISPLAY=":$display" "$game" --data-dir "$work/data" >"$work/idle.log" 2>&1 &
    game_pid=$!
    sleep 4
    kill -0 "$game_pid" 2>/dev/null || { cat "$work/idle.log" >&2; exit 1; }
    idle_mb=$(awk '/^VmRSS:/ { printf "%.1f", $2 * 1024 / 1e6 }' "/proc/$game_pid/status")
    kill "$game_pid"; wait "$game_pid" 2>/dev/null || true; game_pid=""
    stop_display

    echo "run $run: first frame after ${start_ms} ms, peak ${peak_mib} MiB; idle window ${idle_mb} MB"
    starts+=("$start_ms") peaks+=("$peak_mib") idles+=("$idle_mb")
done
echo "window_start_ms: $(printf '%s\n' "${starts[@]}" | median) (median of $runs runs; target < 120)"
echo "window_start_peak_mib: $(printf '%s\n' "${peaks[@]}" | median)"
echo "window_idle_rss_mb: $(printf '%s\n' "${idles[@]}" | median) (target < 60)"
