#!/usr/bin/env bash
# Plays every scenario and the demo and fails on a trace line that holds a byte which is not GBK
# text (the trace prints it as \xNN), unless it is a request that echoes a received name field.
set -uo pipefail
sandbox=$1 module=$2 data=$3 work=$4
shift 4
mkdir -p "$work"
status=0
check() {
    local name=$1
    shift
    local found
    found=$("$@" 2>/dev/null | grep -F '\x' | grep -Ev '^ *send (InviteAnswer|ApplyAnswer|ApplyDetailAnswer) ')
    if [ -n "$found" ]; then
        echo "$name:"
        echo "$found"
        status=1
    fi
}
for scenario in "$@"; do
    check "$scenario" "$sandbox" run "$scenario" --module "$module" --data "$data" --shots "$work"
done
check demo "$sandbox" demo -v --module "$module" --data "$data" --shots "$work"
exit $status
