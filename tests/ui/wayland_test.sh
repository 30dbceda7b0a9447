#!/usr/bin/env bash
# The real program as a native Wayland client of a headless sway, driven by
# input that goes through the compositor: a virtual pointer (our small client
# of the wlr-virtual-pointer protocol) and a virtual keyboard (wtype). Checks
# the splash then the game window, a command typed in Russian and answered
# (read from the log over AT-SPI), About opened, closed by a click, and
# brought to the front again after the game window was raised, also after a
# new game; drags of both windows by their title strips; Exit, after which no
# window is left, the program has ended and it has written nothing to its
# standard error; and no window was shown late for want of a frame. Leaves
# screenshots in the given directory.
#
# Skips (exit 77) only where the compositor cannot start here.
#
# Usage: wayland_test.sh path/to/vintobolt screenshot-dir
set -euo pipefail

game=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$shots"
skip() { echo "SKIP: $*" >&2; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in sway swaymsg grim wtype dbus-daemon /usr/libexec/at-spi-bus-launcher; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/setup.sh installs it)"
done

# sway refuses to run as root: as root, the compositor and every client run
# as nobody, in a runtime directory of their own.
session_user=()
if [ "$(id -u)" -eq 0 ]; then
    session_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
source "$here/../support/session.sh"
session_start
work=$session_dir
chmod 755 "$work"
if [ "$(id -u)" -eq 0 ]; then chown nobody:nogroup "$XDG_RUNTIME_DIR"; fi
# The program goes where that user can run it, whatever the build tree allows.
install -m 755 "$game" "$work/vintobolt"
install -m 644 "$here/virtual_pointer.py" "$work/virtual_pointer.py"
as_user() { "${session_user[@]}" "$@"; }

# Focus only by clicks, so that the pointer passing over a window does not
# restack the windows under the test.
cat >"$work/sway.conf" <<'EOF'
xwayland disable
output HEADLESS-1 mode 1024x768 position 0 0
focus_follows_mouse no
EOF
session_spawn env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -d -c "$work/sway.conf" >"$work/sway.log" 2>&1
sockets() {
    socket=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' -print -quit)
    ipc=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name 'sway-ipc.*.sock' -print -quit)
    [ -n "$socket" ] && [ -n "$ipc" ]
}
wait_until 10 sockets ||
    skip "the headless compositor did not start: $(grep -E 'ERROR|error' "$work/sway.log" | tail -n 5)"
export WAYLAND_DISPLAY=$(basename "$socket") SWAYSOCK=$ipc
echo "sway on $WAYLAND_DISPLAY"

# A session bus and the accessibility bus, to read the log.
start_session_bus
start_accessibility_bus

export QT_QPA_PLATFORM=wayland QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# Under the sanitizers every report still ends the program, but the leak
# check at its exit is left to the tests on X11 and offscreen: Qt 6.4's
# Wayland plugin never destroys its activation tokens (a wl_proxy for each
# window activation), and the EGL library it loads leaves an allocation at
# its unloading; neither passes through our code.
if [ -n "${ASAN_OPTIONS:-}" ]; then export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"; fi
pointer() { as_user /usr/bin/python3 "$work/virtual_pointer.py" "$@"; }
click() { pointer click "$1" "$2"; }

# The compositor's windows, bottom to top: "title x y width height focused".
windows() {
    as_user swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node):
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        if child.get("pid"):
            r = child["rect"]
            print(child["name"].replace(" ", "_"), r["x"], r["y"], r["width"], r["height"],
                  "focused" if child["focused"] else "-")
        walk(child)
walk(json.load(sys.stdin))'
}
# The window of that title and size: "x y" and whether it is on top and focused.
find_window() {
    windows | awk -v t="$1" -v w="$2" -v h="$3" '
        $1 == t && $4 == w && $5 == h {found = $2 " " $3; at = NR; focus = $6}
        END {if (found) {print found, (at == NR ? "top" : "below"), focus} else exit 1}'
}
in_front() { [ "$(find_window "$1" "$2" "$3" | cut -d' ' -f3-)" = "top focused" ]; }
shown() { find_window "$1" "$2" "$3" >/dev/null; }
not_shown() { ! shown "$@"; }
at() { [ "$(find_window "$1" "$2" "$3" | cut -d' ' -f1-2)" = "$4 $5" ]; }
# Waits until the window of that title and size is on top and focused.
wait_front() { wait_until 10 in_front "$@"; }
wait_window() {  # title width height [gone]
    if [ -n "${4:-}" ]; then wait_until 10 not_shown "$1" "$2" "$3"; else wait_until 20 shown "$1" "$2" "$3"; fi
}
# The log and the selectors' texts over AT-SPI, as one JSON object.
read_game() {
    as_user /usr/bin/python3 - <<'EOF'
import json, pyatspi
for app in pyatspi.Registry.getDesktop(0):
    if app and app.name == "Vintobolt":
        for window in app:
            find = lambda test: pyatspi.utils.findDescendant(window, test)
            log = find(lambda a: a.name == "журнал игры")
            if log is None:
                continue
            text = lambda a: a.queryText().getText(0, -1)
            # A selector's text field is named by its label.
            labels = lambda a: [r.getTarget(i).name for r in a.getRelationSet()
                                if r.getRelationType() == pyatspi.RELATION_LABELLED_BY
                                for i in range(r.getNTargets())]
            fields = {n: find(lambda a, n=n: a.getRoleName() == "text" and n in labels(a))
                      for n in ("объект", "действие")}
            print(json.dumps({"log": text(log), **{n: text(f) for n, f in fields.items()}}))
EOF
}
shot() { as_user grim - >"$shots/$1.png"; }

# The seat has a keyboard and a pointer for the whole test: a client binds
# them when the seat gains them, and a key or a press sent on a device that
# has just appeared would be lost.
session_spawn wtype -s 600000
session_spawn /usr/bin/python3 "$work/virtual_pointer.py" sleep 600

start=$(date +%s%N)
session_spawn "${as_player[@]}" "$work/vintobolt" >"$work/game.out" 2>"$work/game.err"
game_pid=$spawned

# The splash, then the game window after about two seconds.
wait_window Vintobolt:_заставка 204 92 || fail "no splash: $(cat "$work/game.err")"
wait_window Vintobolt 713 449 || fail "no game window: $(cat "$work/game.err")"
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "game window after ${elapsed_ms} ms"
((elapsed_ms >= 1800)) || fail "the game window came after ${elapsed_ms} ms, before the second tick"
wait_window Vintobolt:_заставка 204 92 gone || fail "the splash is still open"
wait_front Vintobolt 713 449 || fail "the game window is not in front: $(windows)"
read -r gx gy _ < <(find_window Vintobolt 713 449)
shot game

# A command typed through the virtual keyboard into the focused object
# selector and the next one, pressed with the pointer, answered in the log.
# The old texts go by BackSpace: a selection would go to the clipboard. A
# field that tells a reader no text shows its placeholder, which is the
# selector's name.
before=$(read_game)
erase() {
    /usr/bin/python3 -c 'import json, sys; n = sys.argv[2]; print(" -k BackSpace" * len(json.loads(sys.argv[1])[n] or n))' \
        "$before" "$1"
}
# shellcheck disable=SC2046
as_user wtype -k End $(erase объект) "магнит" -k Tab -k End $(erase действие) "включить"
typed() {
    /usr/bin/python3 -c 'import json, sys; s = json.loads(sys.argv[1])
sys.exit(not (s["объект"] == "магнит" and s["действие"] == "включить"))' "$(read_game)"
}
wait_until 10 typed || fail "the typed words did not reach the selectors: $(read_game)"
click $((gx + 216)) $((gy + 303))  # cmdExe
answered() {
    after=$(read_game)
    /usr/bin/python3 -c 'import json, sys; sys.exit(json.loads(sys.argv[1])["log"] == json.loads(sys.argv[2])["log"])' \
        "$before" "$after"
}
wait_until 20 answered || true
/usr/bin/python3 - "$before" "$after" <<'EOF' || fail "the command was not answered"
import json, sys
before, after = (json.loads(a) for a in sys.argv[1:])
entry = "\n" + "-" * 19 + "\n"
assert after["объект"] == "магнит" and after["действие"] == "включить", after
added = after["log"][len(before["log"]):]
assert after["log"].startswith(before["log"]) and added.startswith(entry), added
assert added.count(entry) == 1 and len(added) > len(entry) and "\n" not in added[len(entry):], added
print("answered:", added[len(entry):][:60] + "...")
EOF

# About: opened on top, closed by a click on it.
click $((gx + 216)) $((gy + 401))  # cmdAbout
wait_window о_программе 392 125 || fail "no About window"
wait_front о_программе 392 125 || fail "About opened $(find_window о_программе 392 125)"
read -r ax ay _ < <(find_window о_программе 392 125)
click $((ax + 300)) $((ay + 118))
wait_window о_программе 392 125 gone || fail "a click did not close About"

# Opened again, sent behind by a click on the game window, and brought back
# to the front by About.
click $((gx + 216)) $((gy + 401))
wait_window о_программе 392 125 || fail "no About window the second time"
click $((gx + 100)) $((gy + 100))  # the scene picture
wait_front Vintobolt 713 449 || fail "a click did not raise the game window: $(windows)"
click $((gx + 216)) $((gy + 401))
wait_front о_программе 392 125 || fail "About shown again: $(windows)"
read -r ax ay _ < <(find_window о_программе 392 125)
[ "$(windows | grep -c '^о_программе ')" -eq 1 ] || fail "more than one About"
shot about

# Both windows move by a drag on their title strips, exactly.
pointer drag $((ax + 200)) $((ay + 8)) -50 30
wait_until 10 at о_программе 392 125 $((ax - 50)) $((ay + 30)) ||
    fail "About drag: $ax,$ay -> $(find_window о_программе 392 125)"
pointer drag $((gx + 300)) $((gy + 8)) 60 40
wait_until 10 at Vintobolt 713 449 $((gx + 60)) $((gy + 40)) ||
    fail "game window drag: $gx,$gy -> $(find_window Vintobolt 713 449)"
gx=$((gx + 60)) gy=$((gy + 40))
shot dragged

# New game with About open: About stays, and comes to the front over the new
# game window.
click $((gx + 216)) $((gy + 377))  # cmdNew
wait_window Vintobolt:_заставка 204 92 || fail "no splash after New game"
wait_window Vintobolt 713 449 || fail "no game window after New game"
wait_window Vintobolt:_заставка 204 92 gone || fail "the splash is still open after New game"
find_window о_программе 392 125 >/dev/null || fail "About went with the old game"
read -r gx gy _ < <(find_window Vintobolt 713 449)
click $((gx + 216)) $((gy + 401))
wait_front о_программе 392 125 || fail "About over the new game window: $(windows)"

# A second start from a launcher, with the activation token that the
# launcher's window (which has the focus, over the game) got from the
# compositor, gives the game window the focus and ends; no second game
# opens. The compositor is told to honour such tokens, and so would honour
# any token the game found for itself: that the game used the launcher's is
# shown by the token being spent, when the launcher tries it again.
install -m 644 "$here/launcher_window.py" "$work/launcher_window.py"
as_user swaymsg -q focus_on_window_activation focus
# Its input is a pipe kept open here (for reading and writing, so that
# neither end waits for the other to open it).
mkfifo "$work/launcher.in"
exec 7<>"$work/launcher.in"
# (Not through session_spawn: a command put in the background takes its
# input from /dev/null unless the command itself says otherwise.)
setsid "${session_user[@]}" /usr/bin/python3 "$work/launcher_window.py" 900 700 launcher \
    <"$work/launcher.in" >"$work/launcher.out" 2>"$work/launcher.err" &
launcher_pid=$!
session_pids+=("$launcher_pid")
wait_front launcher 900 700 || fail "the launcher's window is not in front: $(windows) $(cat "$work/launcher.err")"
has_token() { [ -s "$work/launcher.out" ]; }
wait_until 5 has_token || true
token=$(head -n1 "$work/launcher.out")
[ -n "$token" ] || fail "the compositor gave the launcher no token: $(cat "$work/launcher.err")"
XDG_ACTIVATION_TOKEN=$token timeout 10 "${session_user[@]}" "$work/vintobolt" >"$work/second.out" 2>"$work/second.err" ||
    fail "the second start failed ($?): $(cat "$work/second.err")"
# sway gives the game window the focus but leaves it stacked where it was.
game_focused() { [ "$(find_window Vintobolt 713 449 | cut -d' ' -f4)" = focused ]; }
wait_until 5 game_focused || fail "the second start did not give the game window the focus: $(windows)"
[ "$(windows | grep -c '^Vintobolt ')" -eq 1 ] || fail "a second game window opened: $(windows)"
shot second-start
echo again >&7
asked_again() { grep -q '^asked$' "$work/launcher.out"; }
wait_until 5 asked_again || fail "the launcher did not try its token again: $(cat "$work/launcher.err")"
game_focused || fail "the launcher's token was still unspent after the second start: $(windows)"
exec 7>&-
kill -- "-$launcher_pid"
wait_until 10 gone "$launcher_pid" || fail "the launcher did not end"
wait_window launcher 900 700 gone || fail "the launcher's window stayed"

# Exit: no window left, the program ended, and said nothing.
click $((gx + 216)) $((gy + 425))  # cmdExit
wait_until 60 gone "$game_pid" || fail "the program did not end at Exit"
code=0
wait "$game_pid" || code=$?
[ "$code" -eq 0 ] || fail "the program ended with $code: $(cat "$work/game.err")"
no_windows() { [ -z "$(windows)" ]; }
wait_until 10 no_windows || fail "windows left: $(windows)"
[ ! -s "$work/game.err" ] || fail "the program wrote to its standard error: $(cat "$work/game.err")"
# Every window answered the compositor's configures with a frame: none was
# shown late, when sway's wait for it ran out.
! grep -E "Transaction .* timed out" "$work/sway.log" ||
    fail "sway waited in vain for a frame of ours (a window shown 200 ms late)"
echo "screenshots in $shots"
