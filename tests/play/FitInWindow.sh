#!/usr/bin/env bash
# The play window on a screen of 1280 x 800, as a laptop's, on a private X server (Xvfb):
#   FitInWindow.sh SANDBOX MODULE DATA_DIR REGIONS WORK_DIR
# Opened without --scale it fits the screen whole; opened with --scale 2, which does not fit, it is
# lowered to scale 1 with one line saying so. Its chat panel under the desktop shows a chat line as
# it comes, and with --chat-in-shots a `shot` holds the same panel under the desktop, which stays as
# the window shows it; without, a `shot` is the desktop alone.
set -euo pipefail

sandbox=$1 module=$2 data=$3 regions=$4 work=$5
test_name=play-fit
trace=$work/trace.txt

. "$(dirname "$0")/WindowSession.sh"

# The window lies wholly on the screen, at its frame's own size.
expect_on_screen() {
    local geometry x y
    geometry=$(xdotool getwindowgeometry "$window")
    grep -q "Geometry: 800x$frame_height" <<<"$geometry" || fail "window geometry: $geometry"
    IFS=, read -r x y <<<"$(sed -n 's/^ *Position: \([0-9-]*,[0-9-]*\).*/\1/p' <<<"$geometry")"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + 800)) -le 1280 ] && [ $((y + frame_height)) -le 800 ] ||
        fail "the window is not on the screen: $geometry"
}

# The number of pixels of rectangle L,T,W,H of A that differ from B's at L2,T2.
differing() {
    "$regions" "$1" "$2" "$3" "$4" || fail "the pictures $1 and $3 cannot be compared"
}

start_xvfb 1280x800x24
start_play --module "$module" --data "$data" --shots "$work" --trace "$trace" --chat-in-shots
expect_on_screen
[ ! -s "$work/errors.txt" ] || fail "play reported errors"
panel="0,600,800,$((frame_height - 620))"

statement "tick 600"
picture
before=$shot
statement "call InviteByName 红叶"
wait_for 'line "红叶加入了队伍！"'
# Her frame shows and fills at once, so that the desktop holds still for the pictures.
statement "tick 600"
rect_of status2
picture
after=$shot
[ "$(differing "$before" "$panel" "$after" 0,600)" -gt 0 ] || fail "the chat panel did not change for the line"
statement "shot chat.png"
wait_for "chat.png"
read -r w h <<<"$(png_size "$work/chat.png")"
[ "$w $h" = "800 $((frame_height - 20))" ] || fail "the shot with the chat is ${w}x$h"
[ "$(differing "$work/chat.png" "$panel" "$after" 0,600)" = 0 ] || fail "the shot's chat panel is not the window's"
[ "$(differing "$work/chat.png" 0,0,800,600 "$after" 0,0)" = 0 ] || fail "the shot's desktop is not the window's"
quit_play

: >"$trace"
start_play --module "$module" --data "$data" --shots "$work" --trace "$trace" --scale 2
expect_on_screen
[ "$(cat "$work/errors.txt")" = "play: --scale 2 does not fit the screen (1264x760 free for the window): it opens at scale 1" ] ||
    fail "not the one line on the lowered scale"
statement "shot plain.png"
wait_for "plain.png"
read -r w h <<<"$(png_size "$work/plain.png")"
[ "$w $h" = "800 600" ] || fail "the shot without the chat is ${w}x$h, not the desktop's 800x600"
quit_play
echo "play-fit: the window fits the screen and shows the chat"
