#!/usr/bin/env bash
# Builds the game and runs every test; alongside, builds the tests again with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs those that
# sanitizers can find faults in once more. Exits non-zero on any failure.
# A failing test of the real program says where its logs are (under
# build/tests/ui/logs/).
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh test
jobs=$(nproc 2>/dev/null || echo 2)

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
cmake --build build -j "$jobs" || { wait "$sanitizer_stage"; exit 1; }
status=0
ctest --test-dir build --output-on-failure -j "$jobs" || status=$?
wait "$sanitizer_stage" || status=$?
echo "== With the sanitizers (build-sanitize/stage.log):"
grep -v '^\[ *[0-9]*%\]' build-sanitize/stage.log || true
exit "$status"
