#!/usr/bin/env bash
# MakePrefix.sh WINE PREFIX: makes the Wine prefix the Windows checks share, once, and waits until
# Wine has finished writing it.
set -euo pipefail
wine=$1 prefix=$2
if [ -f "$prefix/system.reg" ]; then
    echo "the prefix $prefix is there"
    exit 0
fi
WINEPREFIX=$prefix "$wine" wineboot --init
# wineboot returns before the registry is written; the server writes it as it ends.
server=$(dirname "$wine")/wineserver
[ -x "$server" ] || server=wineserver
WINEPREFIX=$prefix "$server" --wait
echo "made the prefix $prefix"
