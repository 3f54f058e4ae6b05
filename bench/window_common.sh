# The window benchmarks' shared set-up, sourced with BUILD_DIR in $build: the game and the save
# writer, a work folder removed at the end with any Xvfb or game still running, a private data
# home, a full-board save in $work/template, a virtual display per run and a median.
game="$build/app/corvantis"
writer="$build/bench/bench_frame_bench"
for b in "$game" "$writer"; do
    [ -x "$b" ] || { echo "no executable at $b" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# The renderer is the window's own choice, as a player gets it.
unset CORVANTIS_DATA_DIR SDL_VIDEODRIVER SDL_RENDER_DRIVER
export XDG_DATA_HOME="$work/xdg"

"$writer" --write-save "$work/template" >/dev/null

# start_display SCREEN: a fresh Xvfb; sets xvfb_pid and display.
start_display() {
    rm -f "$work/display" && mkfifo "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    read -r -t 10 display <"$work/display" || { echo "Xvfb did not start" >&2; exit 1; }
}
stop_display() {
    kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null || true; xvfb_pid=""
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
