#!/usr/bin/env bash
# `play` in a window on a private X server (Xvfb) never ends on an X error:
#   XErrorsInWindow.sh SANDBOX MODULE DATA_DIR GONE_DRAG_SOURCE LATE_REQUESTS WORK_DIR
# Late: with LATE_REQUESTS preloaded, what play sends to its window on another connection than
# the window's reaches the server only after the window is destroyed, as a busy server may take it;
# a session of a press, a key and Ctrl+Q still closes with exit 0 and nothing on standard error.
# Refused: a drag from a window that is gone (GONE_DRAG_SOURCE) makes the server refuse play's
# answer to it; play says so in one line on standard error, goes on taking keys, and Ctrl+Q still
# closes it with exit 0 and a clean release.
set -euo pipefail

sandbox=$1 module=$2 data=$3 gone_drag_source=$4 late_requests=$5 root=$6

rm -rf "$root"
mkdir -p "$root"
test_name=play-x-errors
work=$root trace=/dev/null

. "$(dirname "$0")/WindowSession.sh"

# A session of its own in $root/NAME.
session() {
    work=$root/$1
    trace=$work/trace.txt
    mkdir -p "$work"
    : >"$trace"
}

start_xvfb 1280x1024x24

session late
# The sanitizers' runtime must be the first library loaded, before the preloaded one.
asan=$(ldd "$sandbox" | awk '/libasan/ { print $3 }')
play_prefix=(env "LD_PRELOAD=${asan:+$asan }$late_requests")
start_play --module "$module" --data "$data" --shots "$work" --trace "$trace"
play_prefix=()
statement "tick 600"
rect_of status0
press_window $((left + 20)) $((top + 20)) 3 "play up 2 at=$((left + 20)),$((top + 20))"
xdotool key Escape
wait_for "play key escape"
quit_play
[ ! -s "$work/errors.txt" ] || fail "play reported errors"

session refused
start_play --module "$module" --data "$data" --shots "$work" --trace "$trace"
"$gone_drag_source" "$window" || fail "the drag could not be sent"
seen_within "play: X error: BadWindow" 300 0 "$work/errors.txt" || fail "no X error was reported"
grep -q -E '^play: X error: BadWindow .*\(request 25\.0, resource 0x[0-9a-f]+\)$' "$work/errors.txt" ||
    fail "the X error is not told as the refused send to the drag's source"
xdotool key Escape
wait_for "play key escape"
quit_play
[ "$(wc -l <"$work/errors.txt")" -eq 1 ] || fail "play reported more than the X error"
echo "play-x-errors: late requests and a refused one leave play running to a clean close"
