#!/usr/bin/env bash
# NearMissInCast.sh SANDBOX MODULE DATA WORK: a cast whose expectation differs from its client's
# trace line by one full-width character stops with exit 1, and its message points at that
# character in both lines and names the pair, before the client's lines since the step.
set -uo pipefail
sandbox=$1 module=$2 data=$3 work=$4
rm -rf "$work" && mkdir -p "$work"
cast=$(dirname "$0")/failing/near-miss.cast
timeout 60 "$sandbox" cast "$cast" --module "$module" --data "$data" --shots "$work/shots" \
    >"$work/out.txt" 2>"$work/err.txt"
code=$?
[ "$code" -eq 1 ] || { echo "FAIL: exit $code, not 1"; cat "$work/err.txt"; exit 1; }
cat >"$work/expected.txt" <<'TEXT'
near-miss.cast:13: 林风: expectation not met: expect line "你创建了队伍!"
  the nearest is trace line 3; the characters that differ are marked:
    expect  line "你创建了队伍!"
                              ^
    trace   line "你创建了队伍！"
                              ^^
  '!' (U+0021) in the expectation is the half-width form of '！' (U+FF01) in the trace
  its lines since the step:
TEXT
# The file is named as it was given: compare from its base name on.
head -n 8 "$work/err.txt" | sed 's|^.*/near-miss.cast|near-miss.cast|' >"$work/got.txt"
diff -u "$work/expected.txt" "$work/got.txt" || { echo "FAIL: the cast's message is not the one above"; exit 1; }
echo "the cast's failed expectation points at the full-width character"
