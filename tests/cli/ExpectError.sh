#!/usr/bin/env bash
# ExpectError.sh EXIT SECONDS PATTERN [--trace-first] COMMAND...: COMMAND ends within SECONDS with
# EXIT and writes one line to standard error, matching PATTERN (an extended regular expression for
# the whole line), and nothing to standard output, unless --trace-first allows the trace of the
# steps played before the stop.
set -uo pipefail
exit=$1 seconds=$2 pattern=$3
shift 3
traceFirst=0
if [ "${1:-}" = "--trace-first" ]; then
    traceFirst=1
    shift
fi
out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
timeout "$seconds" "$@" >"$out" 2>"$err" </dev/null
code=$?
status=0
if [ "$code" -eq 124 ]; then
    echo "FAIL: $*: still running after $seconds s"
    exit 1
fi
[ "$code" -eq "$exit" ] || { echo "FAIL: $*: exit $code, not $exit"; status=1; }
lines=$(wc -l <"$err")
[ "$lines" -eq 1 ] || { echo "FAIL: $*: $lines lines on standard error, not one"; status=1; }
grep -Eqx -- "$pattern" "$err" || { echo "FAIL: $*: standard error is not '$pattern'"; status=1; }
if [ "$traceFirst" -eq 0 ] && [ -s "$out" ]; then
    echo "FAIL: $*: wrote to standard output"
    status=1
fi
if [ "$status" -ne 0 ]; then
    echo "standard error:"
    cat "$err"
fi
exit $status
