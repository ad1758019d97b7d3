#!/usr/bin/env bash
# `run PATH...`: every scenario of the files and folders given, one line each in order, the count,
# and the exit code of the worst; a folder without scenarios or a missing path is never passed.
#   RunMany.sh SANDBOX MODULE DATA SCENARIOS_DIR CLI_DIR WORK_DIR
set -uo pipefail
sandbox=$1 module=$2 data=$3 scenarios=$4 cli=$5 work=$6
rm -rf "$work"
mkdir -p "$work/empty" "$work/no-scenarios" "$work/shots"
echo "not a scenario" > "$work/no-scenarios/notes.txt"
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

# run EXIT EXPECTED_LINES PATH...: the output must be EXPECTED_LINES, line for line, each a regular
# expression, and the exit code EXIT.
run() {
    local exit=$1 expected=$2
    shift 2
    local output code
    output=$("$sandbox" run "$@" --module "$module" --data "$data" --shots "$work/shots" 2>"$work/errors")
    code=$?
    [ "$code" -eq "$exit" ] || fail "run $*: exit $code, not $exit"
    [ ! -s "$work/errors" ] || fail "run $*: wrote to standard error: $(cat "$work/errors")"
    local got want
    got=$(printf '%s\n' "$output" | wc -l)
    want=$(printf '%s\n' "$expected" | wc -l)
    [ "$got" -eq "$want" ] || fail "run $*: $got lines, not $want:"$'\n'"$output"
    paste -d '\n' <(printf '%s\n' "$expected") <(printf '%s\n' "$output") | while read -r pattern && read -r line; do
        [[ "$line" =~ ^$pattern$ ]] || { echo "FAIL: run $*: '$line' is not '$pattern'"; exit 1; }
    done || status=1
}

# Every scenario of the suite, in name order, all passed.
suite=$(find "$scenarios" -name '*.scn' | LC_ALL=C sort)
count=$(printf '%s\n' "$suite" | wc -l)
expected=$(printf '%s\n' "$suite" | sed 's/[][\.*^$+?(){}|]/\\&/g; s/^/passed +/')
run 0 "$expected"$'\n'"$count scenarios: $count passed, 0 failed, 0 could not be played" "$scenarios"

run 0 "passed +$cli/passing/a-team\.scn
passed +$cli/passing/later/b-no-team\.scn
2 scenarios: 2 passed, 0 failed, 0 could not be played" "$cli/passing"

run 1 "passed +$cli/failing/a-passes\.scn
failed +$cli/failing/b-expects-a-team\.scn:4: expectation not met: expect result 501
2 scenarios: 1 passed, 1 failed, 0 could not be played" "$cli/failing"

run 2 "failed +$cli/unplayable/a-fails\.scn:3: expectation not met: expect create 0
could not be played +$cli/unplayable/b-unknown-word\.scn:3: unknown statement 'teleport'
2 scenarios: 0 passed, 1 failed, 1 could not be played" "$cli/unplayable"

# Files and folders in the order given; a file named by itself plays whatever its name.
cp "$cli/passing/a-team.scn" "$work/team.txt"
run 1 "failed +$cli/failing/b-expects-a-team\.scn:4: .*
passed +$work/team\.txt
passed +$cli/passing/a-team\.scn
passed +$cli/passing/later/b-no-team\.scn
4 scenarios: 3 passed, 1 failed, 0 could not be played" "$cli/failing/b-expects-a-team.scn" "$work/team.txt" "$cli/passing"

# Nothing to play is no pass.
run 2 "could not be played +$work/empty: no scenario \(\.scn file\) in this folder
1 scenario: 0 passed, 0 failed, 1 could not be played" "$work/empty"
run 2 "passed +$cli/passing/a-team\.scn
passed +$cli/passing/later/b-no-team\.scn
could not be played +$work/no-scenarios: no scenario \(\.scn file\) in this folder
could not be played +$work/none: No such file or directory
4 scenarios: 2 passed, 0 failed, 2 could not be played" "$cli/passing" "$work/no-scenarios" "$work/none"

# One file is played as it always was: its trace on standard output, no summary; a pass says so
# on standard error, and a failure does not.
output=$("$sandbox" run "$cli/failing/a-passes.scn" --module "$module" --data "$data" 2>"$work/verdict")
code=$?
[ "$code" -eq 0 ] || fail "run FILE: exit $code"
[ "$(printf '%s\n' "$output" | tail -n 1)" = "create 1" ] || fail "run FILE does not print its trace:"$'\n'"$output"
[ "$(cat "$work/verdict")" = "$cli/failing/a-passes.scn: passed: its expectation held" ] ||
    fail "run FILE that passes does not say so: $(cat "$work/verdict")"
"$sandbox" run "$cli/failing/b-expects-a-team.scn" --module "$module" --data "$data" >/dev/null 2>"$work/verdict"
! grep -q "passed" "$work/verdict" || fail "run FILE that fails says it passed: $(cat "$work/verdict")"

exit $status
