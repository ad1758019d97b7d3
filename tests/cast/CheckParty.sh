#!/usr/bin/env bash
# CheckParty.sh SOURCE_DIR BUILD_DIR WORK_DIR: scripts/party without a display plays its cast with
# the build's programs and joins the three players' pictures, each a whole desktop of its own, into
# one: side by side with dividers between them, each under a caption of its own.
set -euo pipefail
source=$1 build=$2 work=$3
rm -rf "$work"

fail() {
    echo "party: $*" >&2
    exit 1
}

# WIDTH HEIGHT of a PNG, from its header.
png_size() {
    [ "$(head -c 8 "$1" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$1 is not a PNG"
    local hex
    hex=$(od -An -tx1 -j16 -N8 "$1" | tr -d ' \n')
    echo $((16#${hex:0:8})) $((16#${hex:8:8}))
}

env -u DISPLAY -u WAYLAND_DISPLAY "$source/scripts/party" --build "$build" --shots "$work" >"$work.out" 2>&1 ||
    fail "scripts/party failed: $(cat "$work.out")"
[ "$(cat "$work.out")" = "$work/party.png" ] || fail "scripts/party printed: $(cat "$work.out")"

width=0
for player in 林风 白雪 石头; do
    read -r w h <<<"$(png_size "$work/party-$player.png")"
    [ "$w $h" = "800 600" ] || fail "$player's picture is ${w}x$h, not the desktop's 800x600"
    width=$((width + w))
done
# Each player's desktop shows the other two: no two of the pictures are the same.
! cmp -s "$work/party-林风.png" "$work/party-白雪.png" || fail "林风 and 白雪 took the same picture"
! cmp -s "$work/party-白雪.png" "$work/party-石头.png" || fail "白雪 and 石头 took the same picture"
# Under a caption strip of 24 rows, the three desktops with a divider of 4 columns between each two.
caption=24 divider=4
width=$((width + 2 * divider))
read -r w h <<<"$(png_size "$work/party.png")"
[ "$w $h" = "$width $((600 + caption))" ] || fail "the joined picture is ${w}x$h, not ${width}x$((600 + caption))"
regions=$build/bin/tavrel-picture-regions
left=0
for player in 林风 白雪 石头; do
    [ "$("$regions" "$work/party.png" "$left,$caption,800,600" "$work/party-$player.png" 0,0)" = 0 ] ||
        fail "$player's desktop is not at $left,$caption of the joined picture"
    [ "$("$regions" "$work/party.png" "$left,0,800,$caption")" -gt 1 ] || fail "$player's caption is blank"
    if [ "$left" -gt 0 ]; then
        [ "$("$regions" "$work/party.png" "$((left - divider)),0,$divider,$h")" = 1 ] ||
            fail "no divider left of $player's desktop"
        [ "$("$regions" "$work/party.png" "$left,0,800,$caption" "$work/party.png" "$((left - 800 - divider)),0")" -gt 0 ] ||
            fail "$player's caption is the same as the one left of it"
    fi
    left=$((left + 800 + divider))
done
