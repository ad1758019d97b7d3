#!/usr/bin/env bash
# An idle `play` window sleeps until something is due, on a private X server (Xvfb):
#   IdleWindow.sh SANDBOX MODULE DATA_DIR WORK_DIR
# The loop's wake-ups are counted as the voluntary context switches of all of play's threads. A
# world whose windows arm no timer wakes play for nothing while no input comes; the bundled world's
# two teammate frames refresh every half a second, and play wakes about once for each of those
# moments, not at a rate of its own, nor fewer. The bounds are loose: a loop that waits for a fixed
# time between frames wakes some 60 times a second.
set -euo pipefail

sandbox=$1 module=$2 data=$3 work=$4

test_name=play-idle
trace=$work/trace.txt

. "$(dirname "$0")/WindowSession.sh"

switches() {
    cat /proc/"$play_pid"/task/*/status | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n }'
}

# Wake-ups over SECONDS with nothing typed or pointed at, into $woken. Two spans are counted, after
# a second for the window's start-up (the X server's first events, the first paints), and the fewer
# wake-ups kept: a busy machine may delay what the start-up left to do into the first span, but a
# loop that wakes at a rate of its own wakes in both.
woken=0
span_woken() {
    local before
    before=$(switches)
    sleep "$1"
    echo $(($(switches) - before))
}
idle_for() {
    sleep 1
    local first second
    first=$(span_woken "$1")
    second=$(span_woken "$1")
    woken=$((first < second ? first : second))
}

start_xvfb 1024x768x24

printf '%s\n' "player role=1001 name=林风 obj=11:0 level=42 prof=3 pos=100,80" "start" >"$work/alone.scn"
: >"$trace"
start_play "$work/alone.scn" --module "$module" --data "$data" --shots "$work" --trace "$trace"
idle_for 3
[ "$woken" -le 6 ] || fail "play woke $woken times in 3 s with no timer armed"
echo "play-idle: $woken wake-ups in 3 s with no timer armed"
quit_play

: >"$trace"
start_play --module "$module" --data "$data" --shots "$work" --trace "$trace"
# The frames fill at their first refresh; the clock is moved past it, so that they hold still.
statement "tick 600"
statement "dump status0"
wait_for "window status0 visible=1"
idle_for 3
# Two timers of 500 ms: 6 to 12 moments due in 3 s, and a loop that sleeps past them wakes less.
[ "$woken" -ge 3 ] || fail "play woke $woken times in 3 s with two timers of 500 ms: it sleeps past them"
[ "$woken" -le 24 ] || fail "play woke $woken times in 3 s with two timers of 500 ms"
echo "play-idle: $woken wake-ups in 3 s with two timers of 500 ms"
quit_play
echo "play-idle: the window sleeps until a timer is due"
