#!/usr/bin/env bash
# Builds the game and runs every test. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh build
jobs=$(nproc 2>/dev/null || echo 2)
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
