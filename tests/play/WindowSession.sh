# What the tests that use `play` in a window share, sourced by them: the clean-up of the private X
# server and of play, the report of a failure, waiting for a trace line, statements on play's
# standard input, a window's rectangle, and starting both. The sourcing script sets $test_name,
# $work and $trace, and may name in $shown_file one more file that a failure shows, and in the
# array play_prefix a command that play runs under (env VAR=VALUE, say).

# Each test starts in a work folder of its own, made afresh, with an empty trace.
rm -rf "$work"
mkdir -p "$work"
: >"$trace"

xvfb_pid="" play_pid=""
play_prefix=()
cleanup() {
    exec 3>&- || true
    [ -n "$play_pid" ] && kill "$play_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
}
trap cleanup EXIT

# Ends the test with what went wrong, the end of the trace, $shown_file and play's errors.
fail() {
    echo "$test_name: $*" >&2
    echo "--- trace (last 40 lines)" >&2
    tail -n 40 "$trace" >&2 || true
    if [ -n "${shown_file:-}" ]; then
        echo "--- $(basename "$shown_file")" >&2
        cat "$shown_file" >&2 || true
    fi
    echo "--- errors" >&2
    cat "$work/errors.txt" >&2 || true
    exit 1
}

# Waits up to TENTHS tenths of a second (default 300) for more than COUNT lines of FILE (the trace
# unless said) that hold the text; keeps the last in $found. seen_within returns 1 when none came,
# wait_for and wait_for_more fail. count_of counts the trace's lines that hold the text.
found=""
seen_within() {
    local text=$1 tenths=$2 count=${3:-0} file=${4:-$trace}
    for _ in $(seq "$tenths"); do
        if [ "$(grep -c -F -- "$text" "$file" || true)" -gt "$count" ]; then
            found=$(grep -F -- "$text" "$file" | tail -n 1)
            return 0
        fi
        kill -0 "$play_pid" 2>/dev/null || fail "play ended while waiting for: $text"
        sleep 0.1
    done
    return 1
}
wait_for() {
    seen_within "$1" "${2:-300}" || fail "no trace line holds: $1"
}
count_of() {
    grep -c -F -- "$1" "$trace" || true
}
wait_for_more() {
    seen_within "$1" 300 "$2" || fail "no further trace line holds: $1"
}

# Moves the pointer to a window pixel, clicks the button there and waits for a new trace line that
# holds TEXT. A click the X server took before the window saw the pointer arrive leaves no "play
# down" line at all and is made once more; one the window saw must come to TEXT.
press_window() {
    local x=$1 y=$2 button=$3 text=$4 downs before
    downs=$(count_of "play down ")
    before=$(count_of "$text")
    xdotool mousemove --sync --window "$window" "$x" "$y"
    xdotool click "$button"
    seen_within "$text" 50 "$before" && return 0
    [ "$(count_of "play down ")" -eq "$downs" ] || fail "no trace line holds: $text"
    xdotool click "$button"
    wait_for_more "$text" "$before"
}

# Writes a statement to play's standard input.
statement() {
    printf '%s\n' "$1" >&3
}

# The board opened by the server, its recruit button pressed, and in the conditions dialog that it
# opens "ab1" typed into the name box and its last character taken back with a Backspace; the
# sourcing script defines press_at.
type_into_conditions() {
    statement "server board"
    wait_for "server recv RecruitFirstPage"
    rect_of board/8
    press_at $((left + 5)) $((top + 5)) 1
    wait_for "post 48140 405"
    rect_of conditions/2
    press_at $((left + 5)) $((top + 5)) 1
    xdotool type --delay 20 "ab1"
    wait_for 'play type "1"'
    xdotool key BackSpace
    wait_for "play key backspace"
}

# The rectangle of a dumped window, from "window NAME visible=1 rect=L,T,R,B", into $left $top
# $right $bottom.
rect_of() {
    local before
    before=$(count_of "window $1 visible=1 rect=")
    statement "dump $1"
    wait_for_more "window $1 visible=1 rect=" "$before"
    IFS=, read -r left top right bottom <<<"${found##* rect=}"
}

# WIDTH HEIGHT of a PNG, from its header.
png_size() {
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$1 is not a PNG"
    local hex
    hex=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
    echo $((16#${hex:0:8})) $((16#${hex:8:8}))
}

# A private X server of that screen size on a free display.
start_xvfb() {
    exec 4>"$work/display"
    Xvfb -displayfd 4 -screen 0 "$1" -nolisten tcp >"$work/xvfb.txt" 2>&1 &
    xvfb_pid=$!
    exec 4>&-
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.txt")"
    export DISPLAY=":$(head -n 1 "$work/display")"
}

# Starts `play ARGS...` reading statements from a pipe held open on descriptor 3, and waits for its
# window to be mapped; its id goes into $window, the height of the frame it shows (the desktop, the
# chat panel and the hint line) into $frame_height.
start_play() {
    mkfifo "$work/stdin"
    "${play_prefix[@]}" "$sandbox" play "$@" <"$work/stdin" 2>"$work/errors.txt" &
    play_pid=$!
    # Held open read-write, so that opening it never blocks and play sees its end only when asked to.
    exec 3<>"$work/stdin"
    wait_for "play window 800x"
    frame_height=${found#play window 800x}
    window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^tavrel-sandbox play$' | head -n 1 || true)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no mapped window is named 'tavrel-sandbox play'"
}

# A picture the window takes of itself (F12), its path in $shot.
shot=""
picture() {
    local count
    count=$(count_of "play shot ")
    xdotool key F12
    wait_for_more "play shot " "$count"
    shot=${found#play shot }
}

# Ends the session with Ctrl+Q: play exits 0 with its module released, and its input pipe is gone,
# so that another session may start.
quit_play() {
    xdotool key ctrl+q
    local status=0
    wait "$play_pid" || status=$?
    play_pid=""
    exec 3>&-
    [ "$status" -eq 0 ] || fail "play ended with $status"
    grep -q -x "released" "$trace" || fail "the module was not released"
    rm -f "$work/stdin"
}
