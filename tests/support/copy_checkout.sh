#!/usr/bin/env bash
# Copies what a commit of the checkout would hold into <dest>: the tracked
# files as they are now and the new files that git does not ignore; so no
# build folder. Exits 77 (a test's skip) where <source> is no git checkout.
# A new file that is being written meanwhile (a log of this very run, kept in
# the checkout) or is gone before it is read is copied as tar finds it, or
# not at all: tar's status 1 says only that a file changed as it was read.
#
# Usage: copy_checkout.sh <source> <dest>
set -euo pipefail
src=$1 dest=$2
git -C "$src" rev-parse --git-dir >/dev/null 2>&1 || { echo "SKIPPED: $src is not a git checkout to copy"; exit 77; }
mkdir -p "$dest"
(
    cd "$src"
    git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' f; do
            if [ -e "$f" ] || [ -L "$f" ]; then printf '%s\0' "$f"; fi  # not deleted
        done |
        { tar --null -T - --ignore-failed-read --warning=no-file-changed -cf - || [ $? -eq 1 ]; }
) | tar -C "$dest" -xf -
