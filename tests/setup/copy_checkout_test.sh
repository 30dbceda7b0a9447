#!/usr/bin/env bash
# The copy of a checkout that the package and set-up tests build from: the
# tracked files as they are now and the new files git does not ignore, not
# the ignored ones nor a tracked file deleted; and it succeeds while a new
# file of the checkout grows as it is read (a log of this very run kept in
# the checkout, as `./test.sh >run.log` keeps it).
#
# Usage: copy_checkout_test.sh <copy_checkout.sh>
set -euo pipefail
copy=$(realpath "$1")
work=$(mktemp -d)
# The writer ends at the next megabyte once told, and is waited for, so that
# nothing is written into the folder as it is removed.
stop() { touch "$work/stop"; wait; }
trap 'stop; rm -rf "$work"' EXIT
src=$work/src dest=$work/dest
git init -q "$src"
cd "$src"
mkdir core
echo kept >core/tracked.cpp
echo gone >deleted.txt
echo 'build*/' >.gitignore
git add -A && git -c user.name=t -c user.email=t@t commit -qm start
echo edited >core/tracked.cpp
rm deleted.txt
echo new >new.txt
mkdir build && echo object >build/ignored.o
# A megabyte at a time, so that tar is always reading a file that grows.
head -c 1048576 /dev/zero >run.log
(while [ ! -e "$work/stop" ]; do head -c 1048576 /dev/zero >>run.log; done) &

bash "$copy" "$src" "$dest" || { echo "FAIL: the copy ended with $? while run.log grew"; exit 1; }
stop
faults=()
[ "$(cat "$dest/core/tracked.cpp")" = edited ] || faults+=("core/tracked.cpp not as it is now")
[ -f "$dest/new.txt" ] || faults+=("the new file new.txt not copied")
[ -f "$dest/run.log" ] || faults+=("the growing run.log not copied")
[ ! -e "$dest/deleted.txt" ] || faults+=("the deleted deleted.txt copied")
[ ! -e "$dest/build" ] || faults+=("the ignored build folder copied")
for fault in "${faults[@]}"; do echo "FAIL: $fault"; done
[ ${#faults[@]} -eq 0 ] && echo "the copy holds the checkout as it is now"
