#!/usr/bin/env bash
# Command lines and scenario files that cannot be played: each stops at once with exit 2 and one
# line that names the word or file at fault and why, and plays nothing.
#   CommandLine.sh SANDBOX MODULE DATA WORK_DIR
set -uo pipefail
here=$(dirname "$0")
sandbox=$1 module=$2 data=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
printf 'start\nshot a.png\n' >"$work/shot.scn"
printf 'start\ncall GetTeamId\nexpect result 0\nfrob x\n' >"$work/late-word.scn"
printf 'start\ncall GetTeamId\nchar role=2 name="x\n' >"$work/late-quote.scn"
printf 'start\non send: expect send Invite *\n' >"$work/late-hook.scn"
printf 'start\ntitle\n' >"$work/empty-title.scn"
printf 'start\nrecv Kicked rol=3\n' >"$work/misspelt-key.scn"
printf 'char rol=2 name=a\n' >"$work/misspelt-role.scn"
printf 'start\nexpct create 1\n' >"$work/misspelt-word.scn"
printf 'host without=ui-package\nstart\nexpect create 0\n' >"$work/no-package.scn"
echo "a file" >"$work/file"
mkdir -p "$work/empty"
status=0

# row PATTERN [--trace-first] ARGS...: `tavrel-sandbox ARGS` exits 2 with the line PATTERN.
row() {
    local pattern=$1
    shift
    local flag=()
    if [ "${1:-}" = "--trace-first" ]; then
        flag=(--trace-first)
        shift
    fi
    bash "$here/ExpectError.sh" 2 60 "$pattern" "${flag[@]}" "$sandbox" "$@" || status=1
}

m=(--module "$module" --data "$data")
row "tavrel-sandbox: no command \(run, demo, play or cast\); see --help"
row "tavrel-sandbox: unknown command 'rn' \(run, demo, play or cast\); see --help" rn x.scn
row "tavrel-sandbox run: unknown option '--shot' \(did you mean --shots\?\); see --help" run x.scn --shot d
row "tavrel-sandbox run: unknown option '--frob'; see --help" run x.scn --frob
row "tavrel-sandbox run: '--shots' needs a value \(a folder\); see --help" run x.scn --shots
row "tavrel-sandbox run: '--module' needs a value \(a library\); see --help" run x.scn --module --data d
row "tavrel-sandbox run: '--module' is given twice; see --help" run x.scn --module a --module b
row "tavrel-sandbox run: '--scale' is not an option of run; see --help" run x.scn --scale 2
row "tavrel-sandbox run: '-v' is not an option of run; see --help" run x.scn -v
row "tavrel-sandbox run: no FILE or folder to play; see --help" run --shots d
row "tavrel-sandbox play: --scale 9: not a whole number from 1 to 8; see --help" play --scale 9
row "tavrel-sandbox play: --scale 0: not a whole number from 1 to 8; see --help" play --scale 0
row "tavrel-sandbox play: a second FILE 'b.scn': play takes one \(it has 'a.scn'\); see --help" play a.scn b.scn
row "tavrel-sandbox run: --connect and --as go together: the server, and whom to play there; see --help" run x.scn --connect 127.0.0.1:1
row "tavrel-sandbox run: --connect plays one FILE \(or - for standard input\); see --help" run a.scn b.scn --connect 127.0.0.1:1 --as x
row "tavrel-sandbox run: --connect nohost: not HOST:PORT; see --help" run x.scn --connect nohost --as x
row "tavrel-sandbox run: --connect 127.0.0.1:1: cannot connect to 127.0.0.1:1: Connection refused" run "$work/shot.scn" --connect 127.0.0.1:1 --as x "${m[@]}"
row "tavrel-sandbox cast: no cast FILE to play; see --help" cast
row "tavrel-sandbox demo: 'x.scn': demo plays the bundled demo and takes no FILE; see --help" demo x.scn
row "tavrel-sandbox demo: -v and --trace both say where the trace goes; give one; see --help" demo -v --trace t
row "tavrel-sandbox run: --data $work/none: No such file or directory; see --help" run x.scn --data "$work/none"
row "tavrel-sandbox demo: --data $work/file: Not a directory; see --help" demo --data "$work/file"
# A data folder without the module's package is refused before anything plays.
e=(--module "$module" --data "$work/empty")
row "$work/shot.scn: --data $work/empty holds no Data/Scp/Team.res \($work/empty/Data/Scp/Team.res is missing\); see --help" \
    run "$work/shot.scn" "${e[@]}"
row "tavrel-sandbox play: --data $work/empty holds no Data/Scp/Team.res \($work/empty/Data/Scp/Team.res is missing\); see --help" \
    play "$work/shot.scn" "${e[@]}" --shots "$work/shots"
# ... unless the scenario offers no package loader.
"$sandbox" run "$work/no-package.scn" "${e[@]}" >/dev/null ||
    { echo "FAIL: a scenario without a package loader is refused an empty --data"; status=1; }
row "$work/none.scn: cannot be read: No such file or directory" run "$work/none.scn" "${m[@]}"
row "$work/none.scn: cannot be read: No such file or directory" play "$work/none.scn" "${m[@]}"
row "$work: cannot be read: Is a directory" play "$work" "${m[@]}"
# A pictures folder or trace file that cannot be written stops before the first step.
row "$work/shot.scn: the pictures folder $work/file/shots cannot be made: Not a directory" \
    run "$work/shot.scn" "${m[@]}" --shots "$work/file/shots"
row "demo: the pictures folder $work/file/shots cannot be made: Not a directory" demo "${m[@]}" --shots "$work/file/shots"
row "demo: the trace file $work/none/trace cannot be written: No such file or directory" \
    demo "${m[@]}" --shots "$work/shots" --trace "$work/none/trace"
# The whole file is read and checked before its first step.
row "$work/late-word.scn:4: unknown statement 'frob'" run "$work/late-word.scn" "${m[@]}"
row "$work/late-quote.scn:3: a quote is not closed" run "$work/late-quote.scn" "${m[@]}"
row "$work/late-hook.scn:2: 'expect' is not a step a hook can play" run "$work/late-hook.scn" "${m[@]}"
row "$work/empty-title.scn:2: 'title' needs its text" run "$work/empty-title.scn" "${m[@]}"
# A misspelt key is named as unknown, not as the key it was meant to be, with the key or word
# that was meant.
row "$work/misspelt-role.scn:1: unknown key 'rol' \(did you mean 'role'\?\)" run "$work/misspelt-role.scn" "${m[@]}"
row "$work/misspelt-word.scn:2: unknown statement 'expct' \(did you mean 'expect'\?\)" run "$work/misspelt-word.scn" "${m[@]}"
row "$work/misspelt-key.scn:2: unknown key 'rol' \(did you mean 'role'\?\)" --trace-first run "$work/misspelt-key.scn" "${m[@]}"

# Help is no error.
help=$("$sandbox" run --help) || { echo "FAIL: run --help does not exit 0"; status=1; }
[[ "$help" == usage:* ]] || { echo "FAIL: run --help does not print the usage"; status=1; }
exit $status
