#!/usr/bin/env bash
# scripts/demo keeps the build's lines out of the story: in a copy of the script beside a stand-in
# cmake that prints a build's worth of lines, a build that works leaves standard output to the demo
# alone, and one that fails shows its end and plays nothing.
#   QuietBuild.sh SOURCE_DIR WORK_DIR
set -uo pipefail
source_dir=$1 work=$2
rm -rf "$work"
mkdir -p "$work/repo/scripts" "$work/repo/build/default/bin" "$work/bin"
cp "$source_dir/scripts/demo" "$work/repo/scripts/demo"
printf '#!/bin/sh\necho "Installing: nothing"\n' >"$work/repo/scripts/setup"
printf '#!/bin/sh\necho "story: $*"\n' >"$work/repo/build/default/bin/tavrel-sandbox"
cat >"$work/bin/cmake" <<'CMAKE'
#!/bin/sh
for i in $(seq 156); do echo "[$i/156] Building CXX object step$i.o"; done
if [ "$1" = --build ] && [ "$FAKE_BUILD" = fail ]; then
    echo "step156.cpp:1:1: error: the build broke here" >&2
    exit 1
fi
CMAKE
chmod +x "$work/repo/scripts/"* "$work/repo/build/default/bin/tavrel-sandbox" "$work/bin/cmake"
status=0
fail() {
    echo "FAIL ($1 build): $2"
    status=1
}

# row BUILD EXIT STDOUT STDERR_PATTERN: scripts/demo -v with the stand-in build BUILD (ok or fail)
# exits EXIT, prints exactly STDOUT, and its standard error matches the extended pattern.
row() {
    local build=$1 exit=$2 stdout=$3 pattern=$4 code
    (cd "$work" && FAKE_BUILD=$build PATH="$work/bin:$PATH" repo/scripts/demo -v \
        >"$work/$build.out" 2>"$work/$build.err")
    code=$?
    [ "$code" -eq "$exit" ] || fail "$build" "exit $code, not $exit"
    [ "$(cat "$work/$build.out")" = "$stdout" ] || fail "$build" "standard output is: $(cat "$work/$build.out")"
    [[ $(cat "$work/$build.err") =~ $pattern ]] || fail "$build" "standard error is: $(cat "$work/$build.err")"
    [ "$(grep -c 'Building CXX' "$work/repo/build/demo-build.txt")" -eq 312 ] ||
        fail "$build" "build/demo-build.txt does not hold both cmake runs' lines"
}

row ok 0 "story: demo -v" \
    "^Installing: nothing
Building the sandbox and the module \(the build's lines: build/demo-build.txt\)$"
row fail 1 "" \
    "^Installing: nothing
Building the sandbox and the module \(the build's lines: build/demo-build.txt\)
scripts/demo: the build failed; the end of build/demo-build.txt:
(\[[0-9]+/156\] Building CXX object step[0-9]+.o
){29}step156.cpp:1:1: error: the build broke here$"
exit $status
