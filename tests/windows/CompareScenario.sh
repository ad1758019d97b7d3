#!/usr/bin/env bash
# CompareScenario.sh WINE WIN_SANDBOX WIN_MODULE LINUX_SANDBOX LINUX_MODULE DATA WORK SCENARIO
#
# Plays the scenario with the Windows sandbox and module under Wine, as `run FILE` does on Linux:
# it must pass there. Then plays it on Linux with the Linux build and compares the two traces line
# by line and the two sets of pictures byte by byte; both run in folders of the same shape, so that
# every path the trace names is the same. Skipped (exit 77), after the Windows run, when there is no
# Linux build to compare with.
set -uo pipefail
wine=$1 winSandbox=$2 winModule=$3 linuxSandbox=$4 linuxModule=$5 data=$6 work=$7 scenario=$8

rm -rf "$work"
mkdir -p "$work/windows" "$work/linux"

(cd "$work/windows" && "$wine" "$winSandbox" run "$scenario" --module "$winModule" --data "$data" --shots shots \
    >trace 2>errors </dev/null)
code=$?
if [ "$code" -eq 77 ]; then
    cat "$work/windows/trace"
    exit 77
fi
if [ "$code" -ne 0 ]; then
    echo "FAIL: under Wine the scenario ended with $code; its errors:"
    cat "$work/windows/errors"
    exit 1
fi

if [ ! -x "$linuxSandbox" ] || [ ! -f "$linuxModule" ]; then
    echo "passed under Wine; no Linux build at $linuxSandbox to compare the trace with (skipped)"
    exit 77
fi
(cd "$work/linux" && "$linuxSandbox" run "$scenario" --module "$linuxModule" --data "$data" --shots shots \
    >trace 2>errors </dev/null)
code=$?
if [ "$code" -ne 0 ]; then
    echo "FAIL: the Linux build ended with $code on the scenario; its errors:"
    cat "$work/linux/errors"
    exit 1
fi

status=0
if ! cmp -s "$work/linux/trace" "$work/windows/trace"; then
    echo "FAIL: the traces differ (Linux <, Windows >):"
    diff "$work/linux/trace" "$work/windows/trace" | head -n 20
    status=1
fi
linuxShots=$(cd "$work/linux" && find shots -type f 2>/dev/null | sort)
windowsShots=$(cd "$work/windows" && find shots -type f 2>/dev/null | sort)
if [ "$linuxShots" != "$windowsShots" ]; then
    echo "FAIL: the pictures written differ: Linux [$linuxShots], Windows [$windowsShots]"
    status=1
fi
for shot in $linuxShots; do
    if ! cmp -s "$work/linux/$shot" "$work/windows/$shot"; then
        echo "FAIL: $shot differs between Linux and Windows"
        status=1
    fi
done
if [ "$status" -eq 0 ]; then
    pictures=$(echo "$linuxShots" | grep -c . || true)
    [ "$pictures" -eq 1 ] && noun=picture || noun=pictures
    echo "the same trace ($(wc -l <"$work/linux/trace") lines) and $pictures $noun on Linux and under Wine"
fi
exit $status
