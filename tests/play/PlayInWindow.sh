#!/usr/bin/env bash
# Uses `tavrel-sandbox play` as a person would, in a window on a private X server (Xvfb), with the
# pointer and keys driven by xdotool and statements written to its standard input:
#   PlayInWindow.sh SANDBOX MODULE DATA_DIR CHECKER WORK_DIR
# The window opens on the bundled world; a right press on the first teammate's portrait, aimed in
# window pixels at scale 2, reaches the desktop at the portrait and opens the teammate menu; a
# picture the window takes of itself is then the desktop's frame with the menu and the hint line
# (CHECKER). Text typed into the conditions dialog's name box lands there, and a backspace takes
# it away; a yes/no box opens by itself and takes its answer from a press. A press on the bands of a
# widened window is off the desktop. The end of standard input leaves the window open, taking keys;
# Ctrl+Q closes it and releases the module with nothing left registered.
set -euo pipefail

sandbox=$1 module=$2 data=$3 checker=$4 work=$5
scale=2

test_name=play-window
trace=$work/trace.txt

. "$(dirname "$0")/WindowSession.sh"

# A press in window pixels at a desktop point, as the person's pointer makes it.
press_at() {
    local x=$1 y=$2 button=$3
    press_window $((x * scale + scale / 2)) $((y * scale + scale / 2)) "$button" \
        "play up $((button == 1 ? 1 : 2)) at=$x,$y"
}

start_xvfb 1920x1600x24
start_play --module "$module" --data "$data" --shots "$work" --trace "$trace" --scale "$scale"
geometry=$(xdotool getwindowgeometry "$window")
grep -q "Geometry: $((800 * scale))x$((frame_height * scale))" <<<"$geometry" || fail "window geometry: $geometry"

# The frames fill at their first refresh, half a second after they are shown; the clock is moved
# past it at once, so that the pictures hold still. The first teammate's portrait sits 20 pixels
# in from the top-left corner of the frame.
statement "tick 600"
rect_of status0
picture
before=$shot
press_at $((left + 20)) $((top + 20)) 3
rect_of menu
menu_rect="$left,$top,$right,$bottom"
grep -q -F 'paint text "踢出队伍"' "$trace" || fail "the menu is not the teammate menu"
statement "shot desktop.png"
wait_for "desktop.png"
picture
"$checker" "$shot" "$before" "$work/desktop.png" "$scale" "$menu_rect" "$frame_height" ||
    fail "the window picture does not show the desktop with the menu"

# Esc reaches the desktop.
xdotool key Escape
wait_for "play key escape"

# Typing: the board, its conditions dialog, the name box pressed and typed into.
type_into_conditions
statement "dump conditions/2"
wait_for 'paint text "ab" at='

# A yes/no box: the new leader's loot-rule proposal posts a notice, which comes back by itself
# and opens the box; a press on its yes answers it.
statement "recv LeaderChanged role=1002"
statement "recv LootRuleProposal rule=2 team=501"
wait_for "box open id="
rect_of box/1
press_at $((left + 5)) $((top + 5)) 1
wait_for "send LootRuleVote team=501 role=1001 rule=2 agree=1"

# Widened by 100 pixels, the window shows the frame at the same scale between bands of 50: a press
# on the band's last pixel before the frame is off the desktop, one on the frame's pixels is not.
xdotool windowsize --sync "$window" $((800 * scale + 100)) $((frame_height * scale))
xdotool mousemove --window "$window" 49 $((400 * scale)) click 1
xdotool mousemove --window "$window" $((50 + 10 * scale)) $((400 * scale)) click 1
wait_for "play up 1 at=10,400"
! grep -q -F "play down 1 at=0,400" "$trace" || fail "a press on the band reached the desktop"

# The end of standard input leaves the window open: a key still reaches the desktop after it.
# Ctrl+Q closes it.
exec 3>&-
wait_for "play stdin ended"
escapes=$(count_of "play key escape")
xdotool key Escape
wait_for_more "play key escape" "$escapes"
xdotool key ctrl+q
status=0
wait "$play_pid" || status=$?
play_pid=""
[ "$status" -eq 0 ] || fail "play ended with $status"
grep -q -x "play close" "$trace" || fail "no 'play close' line"
grep -q -x "released" "$trace" || fail "the module was not released"
! grep -q "^leftover " "$trace" || fail "the module left registrations behind"
[ ! -s "$work/errors.txt" ] || fail "play reported errors"
echo "play-window: the menu, typing and closing hold"
