#!/usr/bin/env bash
# Records a `play` session driven by real pointer and key events (xdotool on a private Xvfb) and
# replays the recording with `run`:
#   RecordInWindow.sh SANDBOX MODULE DATA_DIR WORK_DIR
# The session opens a teammate's menu with a right press, closes it with Esc, opens the conditions
# dialog from the board and types into its name box with a backspace, answers a yes/no box that
# opens by itself, and invites 红叶 from standard input, with an `expect` of its own typed there.
# The recording must replay to exit 0. Renamed in the recording's world, 红叶 makes the module
# print her lines differently, and the replay must then fail at the first expectation of one.
set -euo pipefail

sandbox=$1 module=$2 data=$3 work=$4

test_name=play-record
trace=$work/trace.txt
record=$work/session.scn
shown_file=$record

. "$(dirname "$0")/WindowSession.sh"

# A press at a desktop point (the window shows the desktop at scale 1).
press_at() {
    local x=$1 y=$2 button=$3
    press_window "$x" "$y" "$button" "play up $((button == 1 ? 1 : 2)) at=$x,$y"
}

start_xvfb 1280x1024x24
start_play --module "$module" --data "$data" --shots "$work" --trace "$trace" --record "$record"

statement "tick 600"
rect_of status0
press_at $((left + 20)) $((top + 20)) 3
rect_of menu
grep -q -F 'paint text "踢出队伍"' "$trace" || fail "the menu is not the teammate menu"
xdotool key Escape
wait_for "play key escape"

statement "call InviteByName 红叶"
wait_for "send Invite"
statement "expect send Invite*"

type_into_conditions

statement "recv LeaderChanged role=1002"
statement "recv LootRuleProposal rule=2 team=501"
wait_for "box open id="
rect_of box/1
press_at $((left + 5)) $((top + 5)) 1
wait_for "send LootRuleVote team=501 role=1001 rule=2 agree=1"

# The last input before Ctrl+Q: a move, which the X server hands to the window before the keys.
xdotool mousemove --sync --window "$window" 400 300

exec 3>&-
xdotool key ctrl+q
status=0
wait "$play_pid" || status=$?
play_pid=""
[ "$status" -eq 0 ] || fail "play ended with $status"
[ ! -s "$work/errors.txt" ] || fail "play reported errors"

# The recording holds the real inputs as the steps that replay them, and what the module did.
for wanted in '^server on$' '^player role=1001 name=林风' '^press desktop [0-9]+,[0-9]+ button=right only=down$' \
    '^dump menu$' '^expect window menu visible=1 rect=' '^key escape$' '^server board$' \
    '^expect post 48140 405' '^type desktop "a"$' '^key backspace$' '^tick [0-9]+$' '^deliver$' \
    '^expect box open id=' '^expect send LootRuleVote team=501 role=1001 rule=2 agree=1$' \
    '^call InviteByName 红叶$' '^expect send Invite\*$' '^expect line .*红叶' '^move desktop 400,300$' '^release$'; do
    grep -q -E -- "$wanted" "$record" || fail "the recording has no line like: $wanted"
done

# Replayed, the session comes to the same lines.
if ! "$sandbox" run "$record" --module "$module" --data "$data" --shots "$work" >"$work/replay.txt" 2>"$work/replay-errors.txt"; then
    cat "$work/replay-errors.txt" >&2
    fail "the recording does not replay"
fi

# 红叶 under another name: the module prints her lines with it, and the replay stops at the first
# expectation of one, with exit 1.
changed=$work/changed.scn
sed -e '/^expect /!s/红叶/红枫/g' "$record" >"$changed"
first=$(grep -n -m1 '^expect .*红叶' "$changed" | cut -d: -f1)
status=0
"$sandbox" run "$changed" --module "$module" --data "$data" --shots "$work" >/dev/null 2>"$work/changed-errors.txt" || status=$?
[ "$status" -eq 1 ] || fail "the changed world replays with $status: $(cat "$work/changed-errors.txt")"
grep -q "^$changed:$first: expectation not met" "$work/changed-errors.txt" ||
    fail "the changed world does not fail at line $first: $(cat "$work/changed-errors.txt")"
# A module changed to print one line differently: a copy of the library whose text "加入了队伍！"
# reads "进入了队伍！" (the same number of GBK bytes). The replay stops at the first expectation of
# that line, with exit 1.
patched=$work/changed-module.so
python3 - "$module" "$patched" <<'PATCH' || fail "the module's line could not be changed"
import sys
data = open(sys.argv[1], "rb").read()
old, new = "加入了队伍！".encode("gbk"), "进入了队伍！".encode("gbk")
if data.count(old) != 1:
    sys.exit("the text is not in the module exactly once")
open(sys.argv[2], "wb").write(data.replace(old, new))
PATCH
first=$(grep -n -m1 '^expect line ".*加入了队伍！"$' "$record" | cut -d: -f1)
[ -n "$first" ] || fail "the recording expects no line of a member joining"
status=0
"$sandbox" run "$record" --module "$patched" --data "$data" --shots "$work" >/dev/null 2>"$work/module-errors.txt" || status=$?
[ "$status" -eq 1 ] || fail "the changed module replays with $status: $(cat "$work/module-errors.txt")"
grep -q "^$record:$first: expectation not met" "$work/module-errors.txt" ||
    fail "the changed module does not fail at line $first: $(cat "$work/module-errors.txt")"
echo "play-record: the session replays, and a changed world or module fails it at its step"
