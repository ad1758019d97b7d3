#!/usr/bin/env bash
# Plays the two-player session of docs/team-server.md as the page writes it: a team server on the
# page's world file and a `run -` client for each player, started in the page's order. Each
# `NAME> STATEMENT` line of the section's blocks goes to that player's standard input; the answer,
# to its end line (0x1D, then `end CODE`), must be the lines under it. Then each client's input is
# closed, the last started first, each must exit with its highest code, and the
# server's lines must be the page's last block (with the port the server took).
#   ByHand.sh SERVER SANDBOX MODULE DATA SOURCE_DIR WORK_DIR
set -uo pipefail
server=$1 sandbox=$2 module=$3 data=$4 source_dir=$5 work=$6
page=$source_dir/docs/team-server.md
world=$source_dir/data/scenarios/team-world.scn
rm -rf "$work"
mkdir -p "$work"
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# The section's code blocks, but the shell block of commands, each into block-N.
sed -n '/^## Two players by hand$/,/^### The files of/p' "$page" | awk -v dir="$work" '
    /^```/ { fenced = !fenced; session = fenced && $0 == "```"; n += session; next }
    session { print > sprintf("%s/block-%02d", dir, n) }'
blocks=("$work"/block-*)
[ -e "${blocks[0]}" ] || { echo "FAIL: no session blocks in $page"; exit 1; }
serverBlock=${blocks[-1]}
grep -q '^listening on ' "$serverBlock" || { echo "FAIL: the last block is not the server's lines"; exit 1; }
unset 'blocks[-1]'
cat "${blocks[@]}" >"$work/session"
players=()
while IFS= read -r name; do
    [[ " ${players[*]} " == *" $name "* ]] || players+=("$name")
done < <(sed -n 's/^\([^ >]*\)> .*/\1/p' "$work/session")
[ ${#players[@]} -eq 2 ] || fail "the session names ${#players[@]} players, not two"

"$server" "$world" --listen 127.0.0.1:0 >"$work/server.txt" 2>&1 &
serverPid=$!
declare -A fd pid worst
cleanup() {
    for name in "${!pid[@]}"; do kill "${pid[$name]}" 2>/dev/null; done
    kill "$serverPid" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
# wait_for FILE TEXT: up to 20 s for a line of FILE that holds TEXT.
wait_for() {
    for _ in $(seq 200); do
        grep -q -F -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}
wait_for "$work/server.txt" "listening on " || { echo "FAIL: the server did not start"; exit 1; }
port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/server.txt")
role=1001
for name in "${players[@]}"; do
    mkfifo "$work/$name.in"
    # Without the other clients' inputs, so that closing one ends its client alone.
    (
        for f in "${fd[@]}"; do exec {f}>&-; done
        exec "$sandbox" run - --connect "127.0.0.1:$port" --as "$name" --module "$module" --data "$data" \
            <"$work/$name.in" >"$work/$name.out" 2>"$work/$name.err"
    ) &
    pid[$name]=$!
    exec {f}>"$work/$name.in"
    fd[$name]=$f
    worst[$name]=0
    # Seated in the page's order, as the server's lines show them.
    wait_for "$work/server.txt" "\"$name\" seated" || fail "$name was not seated"
done

ends() { grep -c $'^\x1dend ' "$work/$1.out"; }
# The answer to the statement now being played: the player's lines after its first N answers.
answer_after() {
    awk -v n="$2" 'seen == n { sub(/^\x1d/, ""); print } /^\x1dend / { ++seen }' "$work/$1.out"
}
expected=() name="" statement="" number=0 typed='^([^ >]+)> (.*)$'
# play: sends the pending statement and compares its answer with the page's lines under it.
play() {
    [ -n "$name" ] || return 0
    local before got
    before=$(ends "$name")
    printf '%s\n' "$statement" >&"${fd[$name]}"
    for _ in $(seq 200); do
        [ "$(ends "$name")" -gt "$before" ] && break
        sleep 0.1
    done
    got=$(answer_after "$name" "$before")
    if [ "$got" != "$(printf '%s\n' "${expected[@]}")" ]; then
        fail "$name> $statement: the answer differs from the page's"
        diff <(printf '%s\n' "${expected[@]}") <(printf '%s\n' "$got")
    fi
    local code=${got##*end }
    [[ $code =~ ^[0-9]+$ ]] && [ "$code" -gt "${worst[$name]}" ] && worst[$name]=$code
    ((++number))
}
while IFS= read -r line; do
    if [[ $line =~ $typed ]]; then
        next=("${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")
        play
        name=${next[0]} statement=${next[1]} expected=()
    else
        expected+=("$line")
    fi
done <"$work/session"
play
[ "$number" -ge 10 ] || fail "only $number statements were played"

for ((i = ${#players[@]} - 1; i >= 0; --i)); do
    name=${players[$i]}
    f=${fd[$name]}
    exec {f}>&-
    wait "${pid[$name]}"
    code=$?
    unset "pid[$name]"
    [ "$code" -eq "${worst[$name]}" ] || fail "$name's client exited $code, not ${worst[$name]}"
    wait_for "$work/server.txt" "\"$name\" gone" || fail "the server did not see $name go"
done
kill "$serverPid"
wait "$serverPid" 2>/dev/null
if ! diff <(sed "s/127\.0\.0\.1:7460/127.0.0.1:$port/" "$serverBlock") "$work/server.txt"; then
    fail "the server's lines differ from the page's"
fi
exit $status
