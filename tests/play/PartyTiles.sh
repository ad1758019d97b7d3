#!/usr/bin/env bash
# scripts/party's three windows on a screen of 1280 x 800, narrower than three desktops, on a
# private X server (Xvfb):
#   PartyTiles.sh SOURCE_DIR BUILD_DIR WORK_DIR
# Once the team is formed, each window lies wholly on the screen, none covers another, and each
# shows its whole frame (the desktop, the chat panel and the hint line) at the largest fraction
# that fits its third of the screen. Ended, the windows release their modules.
set -euo pipefail

source=$1 build=$2 work=$3
test_name=party-tiles
trace=$work/party.out
sandbox=""

. "$(dirname "$0")/WindowSession.sh"

players=(林风 白雪 石头)
start_xvfb 1280x800x24
"$source/scripts/party" --build "$build" --logs "$work/logs" >"$trace" 2>"$work/errors.txt" &
# The party's script stands where play would: the waits below end with it.
play_pid=$!
wait_for "The team is formed" 600
frame=$(sed -n 's/^play window //p' "$work/logs/${players[0]}.trace" | head -n 1)
frame_width=${frame%x*} frame_height=${frame#*x}
# Each third of the screen is narrower than the frame: the frame is shown at half its size.
width=$((frame_width / 2)) height=$((frame_height / 2))

# "LEFT TOP RIGHT BOTTOM" of each window, and its title in $names, when all three are placed and
# sized as expected.
placed() {
    local id geometry x y w h
    rects=() names=()
    for id in $(xdotool search --onlyvisible --name '^tavrel-sandbox play - ' || true); do
        names+=("$(xdotool getwindowname "$id")")
        geometry=$(xdotool getwindowgeometry "$id")
        IFS=, read -r x y <<<"$(sed -n 's/^ *Position: \([0-9-]*,[0-9-]*\).*/\1/p' <<<"$geometry")"
        IFS=x read -r w h <<<"$(sed -n 's/^ *Geometry: \([0-9]*x[0-9]*\).*/\1/p' <<<"$geometry")"
        [ "$w $h" = "$width $height" ] || return 1
        rects+=("$x $y $((x + w)) $((y + h))")
    done
    [ "${#rects[@]}" -eq 3 ]
}
for _ in $(seq 100); do
    placed && break
    sleep 0.1
done
placed || fail "the windows are not ${width}x$height: $(xdotool search --name 'tavrel-sandbox play - ' getwindowgeometry %@)"

for i in 0 1 2; do
    read -r l t r b <<<"${rects[$i]}"
    [ "$l" -ge 0 ] && [ "$t" -ge 0 ] && [ "$r" -le 1280 ] && [ "$b" -le 800 ] ||
        fail "${names[$i]} is not on the screen: ${rects[$i]}"
    for j in 0 1 2; do
        [ "$j" -gt "$i" ] || continue
        read -r l2 t2 r2 b2 <<<"${rects[$j]}"
        [ "$r" -le "$l2" ] || [ "$r2" -le "$l" ] || [ "$b" -le "$t2" ] || [ "$b2" -le "$t" ] ||
            fail "${names[$i]} at ${rects[$i]} covers ${names[$j]} at ${rects[$j]}"
    done
done

# Ended by a kill (a background job ignores Ctrl+C's signal): each window closes and releases its
# module.
kill -TERM "$play_pid"
wait "$play_pid" || true
play_pid=""
for player in "${players[@]}"; do
    grep -q -x "released" "$work/logs/$player.trace" || fail "$player's window did not release its module"
done
echo "party-tiles: the three windows are tiled on the screen"
