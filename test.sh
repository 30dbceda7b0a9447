#!/usr/bin/env bash
# Builds the game and runs every test, on Debian 12 and Debian 13: on this
# machine for its own release, and at the same time in a root of the other
# (tools/release-root.sh). On each, alongside, builds the tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs those that
# sanitizers can find faults in once more. Exits non-zero on any failure.
# A failing test of the real program says where its logs are (under
# build/tests/ui/logs/, and build/debian-N/vintobolt/build/tests/ui/logs/
# for the release in a root).
#
# Usage: ./test.sh            both releases
#        ./test.sh 12|13      that release alone
set -euo pipefail
cd "$(dirname "$0")"
here=$( . /etc/os-release 2>/dev/null && [ "${ID:-}" = debian ] && echo "${VERSION_ID:-}" || true)
releases=("$@")
(($#)) || releases=(12 13)
run_here=
others=()
for release in "${releases[@]}"; do
    case $release in
        12|13) ;;
        *) echo "usage: $0 [12|13]" >&2; exit 2 ;;
    esac
    if [ "$release" = "$here" ]; then run_here=1; else others+=("$release"); fi
done
# Not a Debian 12 or 13 machine: the tests run here too, beside both roots.
[ -n "$here" ] && [ "$here" = 12 -o "$here" = 13 ] || run_here=1

tools/setup.sh test

# The other release in its root, its output kept in build/debian-N.log and
# shown when it ends.
mkdir -p build
root_runs=()
# Each in a session of its own, ended with this script however it ends (a
# background job ignores the terminal's Ctrl+C): its namespace, and all that
# runs in it, ends with it.
trap 'for run in "${root_runs[@]}"; do kill -TERM -- "-${run#*:}" 2>/dev/null || true; done' EXIT
for release in "${others[@]}"; do
    setsid tools/release-root.sh "$release" >"build/debian-$release.log" 2>&1 &
    root_runs+=("$release:$!")
done
root_results() {
    local status=0 run
    for run in "${root_runs[@]}"; do
        wait "${run#*:}" || { local s=$?; ((s == 77)) || status=$s; }
        echo "== Debian ${run%%:*} in its root (build/debian-${run%%:*}.log):"
        grep -v '^\[ *[0-9]*%\]' "build/debian-${run%%:*}.log" || true
    done
    return "$status"
}
if [ -z "$run_here" ]; then root_results; exit; fi

jobs=$(nproc 2>/dev/null || echo 2)
# Qt makes a runtime directory of its own in /tmp where none is set (a text
# console, ssh, an empty environment); the tests' is in the build tree.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    mkdir -p -m 0700 build/runtime
    export XDG_RUNTIME_DIR=$PWD/build/runtime
fi

# The benchmarks and the developers' tools are built too, so that they keep
# compiling, though no test runs them.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
    -DVINTOBOLT_BENCH=ON -DVINTOBOLT_TOOLS=ON >/dev/null
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DVINTOBOLT_SANITIZE=ON >/dev/null

# The second stage: what sanitizers can find faults in, with every unit of ours built with
# ASan and UBSan (-fno-sanitize-recover=all: the first report of either ends
# the process with a failure): the core's tests, the windows' tests, and one
# run of the real program under X11 and one with Orca (the label sanitized).
# The other real-program tests repeat those runs under other desktops, whose
# own programs are not ours to check. LeakSanitizer runs at every normal exit
# of the programs these tests start, and nothing is suppressed.
# This stage is built and run alongside the first one, which mostly waits for
# the real programs and leaves the cores free; its build yields the cores to
# the first build (nice). Its output is kept in build-sanitize/stage.log and
# shown when it ends.
sanitized() {
    nice -n 10 cmake --build build-sanitize -j "$jobs" &&
        ASAN_OPTIONS=abort_on_error=0:halt_on_error=1:detect_leaks=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L '^(core|window|sanitized)$'
}
sanitized >build-sanitize/stage.log 2>&1 &
sanitizer_stage=$!

# The game and every test, the first stage.
status=0
if cmake --build build -j "$jobs"; then
    ctest --test-dir build --output-on-failure -j "$jobs" || status=$?
else
    status=1
fi
wait "$sanitizer_stage" || status=$?
echo "== With the sanitizers (build-sanitize/stage.log):"
grep -v '^\[ *[0-9]*%\]' build-sanitize/stage.log || true
root_results || status=$?
exit "$status"
