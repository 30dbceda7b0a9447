#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh play
# A first build leaves the tests out (they need what ./test.sh installs); a
# build directory that ./test.sh configured keeps them.
testing=()
[ -f build/CMakeCache.txt ] || testing=(-DBUILD_TESTING=OFF)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${testing[@]}" >/dev/null
cmake --build build -j "$(nproc 2>/dev/null || echo 2)" --target vintobolt
exec build/ui/vintobolt
