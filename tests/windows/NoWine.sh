#!/usr/bin/env bash
# Stands for Wine where it is not installed: every Windows check it would run is skipped.
echo "skipped: Wine is not installed (scripts/setup-windows installs it); cannot run $1"
exit 77
