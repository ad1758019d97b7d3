#!/usr/bin/env bash
# World files the team server cannot take: each stops it at once with exit 2 and one line naming
# the file and the system's reason, and it listens nowhere.
#   WorldFileErrors.sh SERVER WORK_DIR
set -uo pipefail
here=$(dirname "$0")
server=$1 work=$2
rm -rf "$work"
mkdir -p "$work/a-folder"
printf 'char role=1 name=x\nstart\n' >"$work/with-start.scn"
status=0

# row PATTERN WORLD: `tavrel-server WORLD` exits 2 with the line PATTERN.
row() {
    bash "$here/../cli/ExpectError.sh" 2 10 "$1" "$server" "$2" --listen 127.0.0.1:0 || status=1
}

row "tavrel-server: $work/nothere.scn: cannot be read: No such file or directory" "$work/nothere.scn"
row "tavrel-server: $work/a-folder: cannot be read: Is a directory" "$work/a-folder"
row "$work/with-start.scn:2: 'start' is not a world statement; .*" "$work/with-start.scn"
exit $status
