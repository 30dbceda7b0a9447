#!/usr/bin/env bash
# Builds the contact-sheet tool and renders every picture into one PNG, each
# with its name under it; prints the render time of each picture.
# Usage: tools/contact-sheet.sh [output.png] [scale]
#   default output: build-pictures/contact-sheet.png, default scale 2
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-pictures}
out=${1:-$build/contact-sheet.png}
scale=${2:-2}
# The tools are built only when asked for; an existing build is asked too.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVINTOBOLT_TOOLS=ON >/dev/null
cmake --build "$build" --target contact_sheet -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$build/tools/contact_sheet" "$out" "$scale"
