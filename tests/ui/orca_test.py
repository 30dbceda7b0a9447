#!/usr/bin/python3
"""The game as a blind player meets it: Orca, speaking, and the keyboard alone.

Starts its own X server, window manager, session bus and accessibility bus,
a speech server whose only voice writes down what it is given to say, and
Debian's Orca with its default settings; then plays with real keys (xdotool)
and checks what Orca spoke: the opening story when the game appears, a
several-line answer after Execute, each pick from a list heard once and no
selection spoken, the log read with Where am I, the arrows and Say all, the
log's rows in flat review as the screen shows them, the place and its arrival
after Go, About read as a dialog and closed with Escape, the cue of a new
game, and a loss. Each answer must be spoken whole and once, with no key
pressed to read it, and the game's standard error must stay empty.

Skips (exit 77) only where Orca cannot be started at all, or will not
because it already runs for this user (it runs once per user).

With --winning-game it plays the whole winning game instead, typing the
words into the selectors, and prints for how many presses the answer was not
heard whole: the keys a blind player would need to read the answers.

With --wayland the game is a native Wayland client of a headless sway
instead, the keys go through a virtual keyboard of the compositor's seat,
and the scenario is shorter: the window appears, Execute, Where am I, the
log read line by line and with Say all, Go, About read and closed with
Escape, the focus back in the game window. It skips also where the
compositor cannot start.

Usage: orca_test.py [--winning-game | --wayland] path/to/vintobolt [transcript file]
"""
import collections
import json
import re
import os
import shutil
import socket
import struct
import subprocess
import sys
import tempfile
import time

# The helpers the Python tests share, read without leaving compiled copies in
# the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import processes  # noqa: E402

SKIP = 77
TIMEOUT = 30  # seconds for anything to be spoken; the sanitizer build is slow
QUIET = 1.0  # seconds of silence after which Orca has said all it will say

# The speech server's voice: the text of each utterance is written down at
# once (with a record separator), and an end mark follows only if it was not
# silenced at once, by Orca's interrupting it, as a listener would hear it cut.
UTTERANCE_END = "\x1d"
RECORD_END = "\x1e"


def skip(why):
    print("SKIP:", why)
    sys.exit(SKIP)


def fail(message):
    print("FAIL:", message, file=sys.stderr)
    sys.exit(1)


class Desktop:
    """The processes of this test alone, each started by a small function of
    its own, so that it runs beside any other test."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="vintobolt-orca-")
        os.chmod(self.work, 0o700)
        self.processes = []
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.work,
            "XDG_RUNTIME_DIR": self.work,
            "XDG_CONFIG_HOME": os.path.join(self.work, "config"),
            "XDG_DATA_HOME": os.path.join(self.work, "data"),
            "XDG_CACHE_HOME": os.path.join(self.work, "cache"),
        }
        self.env.update(russian_locale(self.path("locale")))

    def path(self, *names):
        return os.path.join(self.work, *names)

    def start(self, command, env=None, **options):
        log = open(self.path(os.path.basename(command[0]) + ".log"), "ab")
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, start_new_session=True,
                                   env=env or self.env, **options)
        self.processes.append(process)
        return process

    def run(self, command):
        return subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=TIMEOUT)

    def read_line(self, fd, what):
        with os.fdopen(fd) as pipe:
            line = pipe.readline().strip()
        if not line:
            fail(what + " did not start")
        return line

    def close(self):
        processes.end_all(self.processes)
        if os.environ.get("KEEP_ORCA_TEST_DIR"):
            print("kept", self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)


def russian_locale(directory):
    """The player's Russian locale, built for this test alone (Orca speaks
    its own words in the locale's language); C.UTF-8 where it cannot be."""
    os.makedirs(directory)
    built = subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8",
                            os.path.join(directory, "ru_RU.UTF-8")],
                           stdin=subprocess.DEVNULL, capture_output=True)
    if built.returncode == 0:
        return {"LOCPATH": directory, "LC_ALL": "ru_RU.UTF-8", "LANG": "ru_RU.UTF-8"}
    print("no Russian locale (%s): Orca speaks its own words in English"
          % built.stderr.decode(errors="replace").strip())
    return {"LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"}


# Each piece of the desktop, started in this order.

# The shared shell helper (tests/support/session.sh) is not used: this test
# keeps every piece in an environment of its own (its home, settings and
# runtime directory), so that the settings Orca and the desktop write through
# the session bus (dconf) never reach the user's own.

def start_x_server(desktop):
    read, write = os.pipe()
    # -noreset: the server would start over when its last client leaves, and
    # turn away a client that comes meanwhile.
    desktop.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", "-noreset"], pass_fds=(write,))
    os.close(write)
    desktop.env["DISPLAY"] = ":" + desktop.read_line(read, "Xvfb")


def start_window_manager(desktop):
    desktop.start(["openbox", "--sm-disable"])


def start_session_bus(desktop):
    read, write = os.pipe()
    desktop.start(["dbus-daemon", "--session", "--nofork", "--print-address=%d" % write],
                  pass_fds=(write,))
    os.close(write)
    desktop.env["DBUS_SESSION_BUS_ADDRESS"] = desktop.read_line(read, "dbus-daemon")


def enable_screen_reader(desktop):
    """The desktop's setting that a screen reader is in use: the accessibility
    bus tells applications so, and Orca stays on while it is set."""
    result = desktop.run(["gsettings", "set", "org.gnome.desktop.a11y.applications",
                          "screen-reader-enabled", "true"])
    if result.returncode != 0:
        fail("gsettings: " + result.stderr)


def start_accessibility_bus(desktop):
    desktop.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])


def start_speech_server(desktop):
    """speech-dispatcher with one output module, the generic one, whose
    command writes the text down instead of sounding it."""
    config = desktop.path("speech-dispatcher")
    os.makedirs(os.path.join(config, "modules"))
    spoken = desktop.path("spoken")
    open(spoken, "w").close()
    recorder = desktop.path("record.sh")
    with open(recorder, "w") as f:
        f.write("printf '%%s\\036' \"$1\" >> %s\n"
                "sleep 0.2\n"
                "printf '\\035' >> %s\n" % (spoken, spoken))
    with open(os.path.join(config, "modules", "recorder.conf"), "w") as f:
        f.write('GenericExecuteSynth "sh %s \\\'$DATA\\\'"\n' % recorder)
        f.write('GenericMaxChunkLength 1000000\n')
        f.write('GenericDelimiters ""\n')
        f.write('GenericLanguage "ru" "ru" "utf-8"\n')
        f.write('GenericLanguage "en" "en" "utf-8"\n')
        f.write('AddVoice "ru" "MALE1" "ru"\n')
        f.write('AddVoice "en" "MALE1" "en"\n')
    with open(os.path.join(config, "speechd.conf"), "w") as f:
        f.write('AddModule "recorder" "sd_generic" "recorder.conf"\n'
                'DefaultModule recorder\n'
                'DefaultLanguage "ru"\n'
                'AudioOutputMethod "libao"\n'
                'LogLevel 3\n'
                'LogDir "%s"\n'
                'SymbolsPreproc "char"\n'
                'SymbolsPreprocFile "gender-neutral.dic"\n'
                'SymbolsPreprocFile "font-variants.dic"\n'
                'SymbolsPreprocFile "symbols.dic"\n'
                'SymbolsPreprocFile "emojis.dic"\n'
                'SymbolsPreprocFile "orca.dic"\n'
                'SymbolsPreprocFile "orca-chars.dic"\n' % desktop.work)
    socket = desktop.path("speechd.sock")
    desktop.start(["speech-dispatcher", "--run-single", "--timeout", "0",
                   "--config-dir", config, "--communication-method", "unix_socket",
                   "--socket-path", socket, "--pid-file", desktop.path("speechd.pid")])
    desktop.env["SPEECHD_ADDRESS"] = "unix_socket:" + socket
    end = time.monotonic() + TIMEOUT
    while not os.path.exists(socket):
        if time.monotonic() > end:
            fail("speech-dispatcher did not start")
        time.sleep(0.05)
    return spoken


def start_orca(desktop, env=None):
    """Orca with its default settings in a directory of its own, and its
    debug log beside them. Orca runs once per user: beside the player's own
    Orca (or another run of this test) it will not start, and this test will
    not stop that one."""
    others = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                            capture_output=True, text=True).stdout.split()
    if others:
        skip("Orca already runs for this user (process %s), and runs once per user"
             % ", ".join(others))
    prefs = desktop.path("orca")
    os.makedirs(prefs)
    return desktop.start(["orca", "--user-prefs", prefs,
                          "--debug-file", desktop.path("orca-debug.out")], env=env)


# On Wayland: a headless sway instead of the X server and window manager.

def start_compositor(desktop):
    """A headless sway with no input devices but the test's own, its
    Wayland socket handed to every client by its full path. sway will not
    run as root: as root, it runs as nobody, in a runtime directory of its
    own, and the clients (root) reach its socket there; theirs is another,
    since Qt wants a runtime directory that only its user may enter."""
    run = desktop.path("sway")
    os.makedirs(run, 0o700)
    as_user = []
    if os.getuid() == 0:
        as_user = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"]
        shutil.chown(run, "nobody", "nogroup")
        os.chmod(desktop.work, 0o711)
        desktop.env["XDG_RUNTIME_DIR"] = desktop.path("run")
        os.makedirs(desktop.env["XDG_RUNTIME_DIR"], 0o700)
    config = os.path.join(run, "config")
    with open(config, "w") as f:
        f.write("output HEADLESS-1 mode 1024x768 position 0 0\n"
                "focus_follows_mouse no\n"
                "xwayland disable\n")
    os.chmod(config, 0o644)
    env = dict(desktop.env, XDG_RUNTIME_DIR=run, WLR_BACKENDS="headless",
               WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
    sway = desktop.start(as_user + ["sway", "-d", "-c", config], env=env)
    log = desktop.path(os.path.basename((as_user or ["sway"])[0]) + ".log")

    def found(prefix, suffix):
        return next((os.path.join(run, n) for n in os.listdir(run)
                     if n.startswith(prefix) and n.endswith(suffix) and not n.endswith(".lock")),
                    None)

    end = time.monotonic() + TIMEOUT
    while not (found("wayland-", "") and found("sway-ipc.", ".sock")):
        if sway.poll() is not None or time.monotonic() > end:
            with open(log, errors="replace") as f:
                errors = [line.strip() for line in f if "ERROR" in line]
            skip("the headless compositor did not start: %s" % " / ".join(errors[-5:]))
        time.sleep(0.05)
    desktop.env["WAYLAND_DISPLAY"] = found("wayland-", "")
    desktop.env["SWAYSOCK"] = found("sway-ipc.", ".sock")
    desktop.env["XDG_SESSION_TYPE"] = "wayland"


def start_x_server_for_orca(desktop):
    """Orca 43 reads the keyboard map from an X server with xkbcomp as it
    starts, and ends at once without one; on a Wayland desktop that server is
    the compositor's Xwayland, on which no window of ours is. sway's
    Xwayland chooses its display number by lock files alone, and took one
    here that another test's X server held (its lock file out of sight): so
    Orca gets an X server of its own (Xvfb chooses a free one), and only Orca
    is told of it. Returns Orca's environment."""
    start_x_server(desktop)
    return dict(desktop.env, DISPLAY=desktop.env.pop("DISPLAY"))


def compositor_windows(desktop):
    """The compositor's windows: (title, whether it has the focus, the
    protocol the window speaks)."""
    tree = desktop.run(["swaymsg", "-t", "get_tree", "-r"])
    if tree.returncode != 0:
        fail("swaymsg: " + tree.stderr)
    found = []

    def walk(node):
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            if child.get("pid"):
                found.append((child.get("name"), child.get("focused"), child.get("shell")))
            walk(child)

    walk(json.loads(tree.stdout))
    return found


class Listener:
    """What the speech server was given to say, utterance by utterance."""

    def __init__(self, path):
        self.path = path
        self.seen = 0  # utterances already taken

    def utterances(self):
        """All utterances so far: (text, whether it was spoken to its end)."""
        with open(self.path, encoding="utf-8", errors="replace") as f:
            raw = f.read()
        result = []
        for record in raw.split(RECORD_END)[:-1] if raw else []:
            # An end mark belongs to the utterance before it.
            if result and record.startswith(UTTERANCE_END):
                result[-1] = (result[-1][0], True)
                record = record[1:]
            result.append((record, False))
        if raw.endswith(RECORD_END + UTTERANCE_END) and result:
            result[-1] = (result[-1][0], True)
        return result

    def settle(self, seconds=TIMEOUT):
        """Waits until Orca has been quiet for a while, every utterance ended,
        and returns what was said since the last call."""
        end = time.monotonic() + seconds
        last, since = None, time.monotonic()
        while time.monotonic() < end:
            size = os.path.getsize(self.path)
            if size != last:
                last, since = size, time.monotonic()
            elif time.monotonic() - since >= QUIET:
                break
            time.sleep(0.05)
        all_said = self.utterances()
        new = all_said[self.seen:]
        self.seen = len(all_said)
        return new

    def wait_for(self, condition, seconds=TIMEOUT):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if condition(self.utterances()[self.seen:]):
                return True
            time.sleep(0.05)
        return False



class Player:
    """A blind player at the keyboard: real keys through the X server, and
    what Orca said after each, kept turn by turn for the transcript."""

    def __init__(self, desktop, listener):
        self.desktop = desktop
        self.listener = listener
        self.transcript = []  # (what was done, [utterances])

    def keys(self, *names, what=None):
        result = self.desktop.run(["xdotool", "key", "--delay", "60"] + list(names))
        if result.returncode != 0:
            fail("xdotool: " + result.stderr)
        return self.heard(what or " ".join(names))

    def heard(self, what):
        said = self.listener.settle()
        self.transcript.append((what, said))
        print("%s -> %s" % (what, " | ".join(t + ("" if done else " [cut]") for t, done in said)))
        return said

    def pick(self, down, what):
        """Opens the focused selector's list, goes down to an item and picks it."""
        opened = self.keys("alt+Down", what="Alt+Down (" + what + ")")
        moved = self.keys(*(["Down"] * down)) if down else []
        picked = self.keys("Return", what="Enter (" + what + ")")
        return opened, moved, picked


class Keyboard:
    """A keyboard on the compositor's seat for the whole test (a client binds
    the seat's keyboard when the seat gains one, and a key sent on a keyboard
    that has just appeared may be lost): a client of the virtual-keyboard
    protocol with the standard keyboard map, so that each key has the code
    it has on a real keyboard. Orca knows its own commands (Where am I, Say
    all) by the keys' codes in that map; wtype gives each key it types a code
    of its own, from 9 up (KP_Enter comes as 9, Escape's code), and with it
    Orca runs none of them."""

    # Linux's codes of the keys the test presses.
    CODES = {"Escape": 1, "Tab": 15, "Return": 28, "ctrl": 29, "shift": 42, "alt": 56,
             "space": 57, "KP_Add": 78, "KP_Enter": 96, "Home": 102, "Up": 103,
             "End": 107, "Down": 108}
    MODIFIERS = {"shift": 1, "ctrl": 4, "alt": 8}
    MAP = ('xkb_keymap { xkb_keycodes { include "evdev+aliases(qwerty)" }; '
           'xkb_types { include "complete" }; xkb_compat { include "complete" }; '
           'xkb_symbols { include "pc+us+inet(evdev)" }; };')

    def __init__(self, desktop):
        import virtual_pointer as wire  # the Wayland wire protocol, spoken by hand
        os.environ.update(WAYLAND_DISPLAY=desktop.env["WAYLAND_DISPLAY"])
        self.connection = wire.Connection()
        registry = self.connection.new_id()
        self.connection.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
        offered = {}

        def on_global(obj, opcode, payload):
            if obj == registry and opcode == 0:
                (name,) = struct.unpack_from("<I", payload)
                offered[wire.string(payload, 4)[0]] = name

        self.connection.roundtrip(on_global)

        def bind(interface):
            if interface not in offered:
                fail("the compositor offers no " + interface)
            obj = self.connection.new_id()
            self.connection.send(registry, 0, struct.pack("<I", offered[interface])
                                 + wire.pack_string(interface) + struct.pack("<II", 1, obj))
            return obj

        seat = bind("wl_seat")
        manager = bind("zwp_virtual_keyboard_manager_v1")
        self.keyboard = self.connection.new_id()
        self.connection.send(manager, 0, struct.pack("<II", seat, self.keyboard))  # create
        text = self.MAP.encode() + b"\0"
        keymap = os.memfd_create("keymap")
        os.write(keymap, text)
        # keymap(format XKB_V1, fd, size): the file goes beside the message.
        message = struct.pack("<II", self.keyboard, (16 << 16) | 0) + struct.pack("<II", 1, len(text))
        self.connection.sock.sendmsg([message], [(socket.SOL_SOCKET, socket.SCM_RIGHTS,
                                                  struct.pack("i", keymap))])
        os.close(keymap)
        self.connection.roundtrip()

    def key(self, name, pressed):
        if name not in self.CODES:
            fail("no code for the key " + name)
        now = int(time.monotonic() * 1000) & 0xFFFFFFFF
        self.connection.send(self.keyboard, 1, struct.pack("<III", now, self.CODES[name], pressed))

    def press(self, *names):
        """Each name a key, with its modifiers before it ("alt+Down"). The
        compositor keeps no modifier state of a virtual keyboard: it is sent
        with the keys (the map's Shift, Control and Mod1, which is Alt)."""
        for name in names:
            *modifiers, key = name.split("+")
            held = 0
            for modifier in modifiers:
                self.key(modifier, True)
                held |= self.MODIFIERS[modifier]
                self.connection.send(self.keyboard, 2, struct.pack("<IIII", held, 0, 0, 0))
            self.key(key, True)
            self.key(key, False)
            # Held a moment, as a hand holds them: Orca takes what a key
            # did (Ctrl+Home: to the log's start) by the modifiers held
            # when the game answers it.
            self.connection.roundtrip()
            if modifiers:
                time.sleep(0.05)
            for modifier in reversed(modifiers):
                self.key(modifier, False)
                held &= ~self.MODIFIERS[modifier]
                self.connection.send(self.keyboard, 2, struct.pack("<IIII", held, 0, 0, 0))
            self.connection.roundtrip()
            time.sleep(0.06)


class WaylandPlayer(Player):
    """The same player on Wayland, the keys through the compositor's seat."""

    def __init__(self, desktop, listener):
        super().__init__(desktop, listener)
        self.keyboard = Keyboard(desktop)

    def keys(self, *names, what=None):
        self.keyboard.press(*names)
        return self.heard(what or " ".join(names))


failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, file=sys.stderr)
    return condition


def words(text):
    """The words of a text as a listener tells them apart: letters and digits,
    whatever the punctuation, breaks and case."""
    return re.findall(r"\w+", text.lower())


def occurrences(heard, expected):
    """Where the words expected start in the words heard."""
    n = len(expected)
    return [i for i in range(len(heard) - n + 1) if heard[i:i + n] == expected] if n else []


def heard_once(said, text, what):
    """The text must be heard whole, once, every utterance of it to its end,
    with no piece of it besides; the utterances of a press are heard one
    after the other."""
    heard, ends = [], []
    for utterance, done in said:
        heard += words(utterance)
        ends.append((len(heard), done))
    expected = words(text)
    found = occurrences(heard, expected)
    if not check(len(found) == 1, "%s: heard %d times, not once: %r"
                 % (what, len(found), " ".join(expected[:12]))):
        return
    start, stop = found[0], found[0] + len(expected)
    cut = [end for end, done in ends if start < end <= stop and not done]
    check(not cut, "%s: cut short while it was said" % what)
    rest = heard[:start] + ["|"] + heard[stop:]
    pieces = [line for line in text.splitlines()
              if len(words(line)) >= 2 and occurrences(rest, words(line))]
    check(not pieces, "%s: pieces heard besides: %r" % (what, pieces))


# The names Orca gives the punctuation of the game's own text when it reads
# the log (its default punctuation level): not words of the text.
PUNCTUATION_NAMES = re.compile(r"левая кавычка ёлочка|правая кавычка ёлочка|точка с запятой|двоеточие|дефис|троеточие|многоточие"
                               r"|левая круглая|правая круглая|левая квадратная"
                               r"|правая квадратная|кавычка")


def spoken_words(text):
    """The words of a text as Orca reads it from the log, the names it gives
    the punctuation aside."""
    return words(PUNCTUATION_NAMES.sub(" ", text.lower()))


def heard_words(said):
    """The words of what was said, the names of punctuation aside."""
    return [w for u, _ in said for w in spoken_words(u)]


def heard_in_order(said, text, what):
    """Every line of the text heard, in order, punctuation names aside."""
    heard = heard_words(said)
    at = 0
    for line in text.splitlines():
        expected = words(line)
        if not expected:
            continue  # the separators
        found = occurrences(heard[at:], expected)
        if not check(found, "%s: %r not heard, or out of order" % (what, line)):
            return
        at += found[0] + len(expected)


def heard_at_all(said, text, what):
    found = occurrences([w for u, _ in said for w in words(u)], words(text))
    check(found, "%s: %r not heard" % (what, text))
    return found


def pick_heard_once(player, down, item, selector):
    """Picks the item from the focused selector's list: after Enter the
    selector is named and its new text heard once."""
    opened, moved, picked = player.pick(down, item)
    heard_at_all(picked, selector + " редактируемое поле со списком", "Enter (%s)" % item)
    found = len(occurrences(heard_words(picked), words(item)))
    check(found == 1, "Enter (%s): the pick heard %d times, not once" % (item, found))
    return opened, moved, picked


# What Orca says when a text field's selection changes.
SELECTION_SPOKEN = re.compile(r"^\s*(выделен|текст не выделен)\W*$", re.IGNORECASE)


def no_selection_spoken(transcript):
    """The placeholder is selected whenever a selector gets the focus, for a
    sighted player's typing to replace it: a blind player is not told so on
    each Tab into a selector, nor of its end when the list opens or Tab
    leaves."""
    for what, said in transcript:
        spoken = [t for t, _ in said if SELECTION_SPOKEN.match(t)]
        check(not spoken, "%s: the selection spoken: %r" % (what, spoken))


def main(game, transcript_path=None, winning=False, wayland=False):
    desktop = Desktop()
    try:
        if wayland:
            start_compositor(desktop)
        else:
            start_x_server(desktop)
            start_window_manager(desktop)
        start_session_bus(desktop)
        enable_screen_reader(desktop)
        start_accessibility_bus(desktop)
        spoken = start_speech_server(desktop)
        listener = Listener(spoken)
        orca = start_orca(desktop, start_x_server_for_orca(desktop) if wayland else None)
        if not listener.wait_for(lambda said: said):
            if orca.poll() is not None:
                skip("Orca ended at its start (code %s)" % orca.returncode)
            skip("Orca said nothing within %d s of its start" % TIMEOUT)
        listener.settle()
        player = (WaylandPlayer if wayland else Player)(desktop, listener)
        try:
            (play_on_wayland if wayland else play_winning_game if winning else play)(
                desktop, player, game)
        finally:
            if transcript_path:
                with open(transcript_path, "w", encoding="utf-8") as f:
                    for what, said in player.transcript:
                        f.write("%s\n" % what)
                        for text, done in said:
                            f.write("    %s%s\n" % (text, "" if done else "  [cut]"))
    finally:
        desktop.close()
    if failures:
        sys.exit(1)
    print("Orca spoke every answer whole")


class Log:
    """The game's log read over the accessibility bus, to know what each
    press added (the test reads it; Orca hears it)."""

    def __init__(self, desktop):
        os.environ.update(desktop.env)
        import pyatspi  # after the buses are set up: it connects on import
        self.pyatspi = pyatspi
        self.text = ""

    def windows(self):
        """The game's windows on the accessibility bus."""
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Vintobolt":
                yield from (window for window in app if window is not None)

    def descendant(self, predicate):
        """The first object of the game's windows that the predicate takes,
        or None."""
        for window in self.windows():
            found = self.pyatspi.utils.findDescendant(window, predicate)
            if found is not None:
                return found
        return None

    def find(self):
        return self.descendant(lambda a: a.getRoleName() == "text" and a.name == "журнал игры")

    def about_labels(self):
        """The texts of the About window's labels."""
        for window in self.windows():
            if window.name == "о программе":
                return [a.queryText().getText(0, -1) if "Text" in a.get_interfaces() else a.name
                        for a in self.pyatspi.utils.findAllDescendants(
                            window, lambda a: a.getRoleName() == "label")]
        return []

    def focused_text(self):
        """The text of the focused text field."""
        field = self.descendant(lambda a: a.getRoleName() == "text"
                                and a.getState().contains(self.pyatspi.STATE_FOCUSED))
        return field.queryText().getText(0, -1) if field is not None else None

    def place(self):
        """The place caption."""
        label = self.descendant(lambda a: a.getRoleName() == "label"
                                and a.description == "место, где сейчас Кузя")
        return label.name if label is not None else ""

    def added(self):
        """What was added to the log since the last call (all of it after a
        new game)."""
        log = self.find()
        now = log.queryText().getText(0, -1) if log else ""
        new = now[len(self.text):] if now.startswith(self.text) else now
        self.text = now
        return new


def entry_text(added):
    """What a press added to the log, without the separators."""
    return "\n".join(line for line in added.splitlines() if line.strip("-"))


def blocks(added):
    """The entries and banners a press added, each said as one."""
    result = [[]]
    for line in added.splitlines():
        if line.strip("-"):
            result[-1].append(line)
        elif result[-1]:
            result.append([])
    return ["\n".join(b) for b in result if b]


def start_game(desktop, game, platform):
    """The game on the platform ("xcb" or "wayland"), its standard error
    kept; and its log, read over the accessibility bus."""
    errors = open(desktop.path("game.stderr"), "w+b")
    env = dict(desktop.env, QT_QPA_PLATFORM=platform)
    process = subprocess.Popen([game], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=errors, start_new_session=True, env=env)
    desktop.processes.append(process)
    return errors, Log(desktop)


def game_appears(player, log, what="the game appears"):
    """The cue of a new game and the opening story, then the focused
    selector by its own name. (On Wayland the splash has the focus first,
    and Orca names it.)"""
    player.listener.wait_for(lambda said: occurrences(heard_words(said), words("Новая игра")))
    said = player.heard(what)
    heard_at_all(said, "Новая игра", "the new game's cue")
    for paragraph in log.added().splitlines():
        heard_once(said, paragraph, "the opening")
    heard_at_all(said, "объект редактируемое поле со списком", "the object selector")


def robot_ordered_about(player, log):
    """The Workshop's higher robot ordered about, picked from the lists: a
    dialogue of six lines."""
    opened, _, _ = pick_heard_once(player, 3, "робот (выше)", "объект")
    heard_at_all(opened, "комната", "the opened list's first item")
    player.keys("Tab")
    pick_heard_once(player, 4, "приказать", "действие")
    player.keys("Tab", "Tab")
    said = player.keys("space", what="Space (выполнить)")
    answer = entry_text(log.added())
    heard_once(said, answer, "Execute")
    check(len(answer.splitlines()) == 6, "the robot's dialogue: %r" % answer)


def log_read(player, log):
    """Orca's own commands on the log, known by the keys' codes: Where am
    I; the log line by line with the arrows, each line heard the next piece
    of the log's text; the whole log from its start with Say all, its lines
    in order. The caret is left at the end."""
    said = player.keys("KP_Enter", what="Where am I")
    heard_at_all(said, "журнал игры", "Where am I after Execute")
    player.keys("ctrl+Home")
    log_words = words(log.text)
    at = 0
    for _ in range(3):
        line = heard_words(player.keys("Down"))
        found = occurrences(log_words[at:], line)
        if check(line and found, "Down: %r is not the log's next line" % " ".join(line)):
            at += found[0] + len(line)
    player.keys("ctrl+Home")
    said = player.keys("KP_Add", what="Say all")
    heard_in_order(said, log.text, "Say all")
    player.keys("ctrl+End")


def gone_to_torture_chamber(player, log, tabs, what="Go"):
    """Tab round to the place selector, the torture chamber picked, Go: the
    place's name and its arrival heard once."""
    player.keys(*["Tab"] * tabs)
    pick_heard_once(player, 4, "камера пыток", "место")
    player.keys("Tab", "Tab")
    said = player.keys("space", what="Space (идти)")
    heard_once(said, "камера пыток\n" + entry_text(log.added()), what)


def about_read_and_closed(player, log):
    """About, from Go two keys back: read as a dialog, its card once (each
    caption and value heard, and no more often than the window shows it: the
    picture's caption repeats «автор»), closed with Escape, the focus back on
    «об игре»."""
    player.keys("shift+Tab", "shift+Tab")
    said = player.keys("space", what="Space (об игре)")
    heard_at_all(said, "о программе диалог", "About")
    heard = [w for u, _ in said for w in words(u)]
    shown = collections.Counter(" ".join(words(t)) for t in log.about_labels() if words(t))
    check(shown, "no labels in About")
    for text, times in shown.items():
        found = len(occurrences(heard, text.split()))
        check(1 <= found <= times, "About: %r heard %d times, shown %d" % (text, found, times))
    said = player.keys("Escape")
    heard_at_all(said, "об игре", "the game window after About")


def play(desktop, player, game):
    errors, log = start_game(desktop, game, "xcb")
    game_appears(player, log)
    robot_ordered_about(player, log)
    log_read(player, log)
    review_log(player, log)
    # From the log round to the place selector.
    gone_to_torture_chamber(player, log, tabs=4)
    about_read_and_closed(player, log)

    # New game.
    player.keys("shift+Tab")
    player.keys("space", what="Space (заново)")
    game_appears(player, log, "the new game appears")

    # A loss: the red lever of the torture chamber, after the first Go of the
    # new game.
    gone_to_torture_chamber(player, log, tabs=2, what="the first Go of a new game")
    player.keys("Tab", "Tab")
    pick_heard_once(player, 1, "красный рычаг", "объект")
    player.keys("Tab")
    pick_heard_once(player, 2, "нажать", "действие")
    player.keys("Tab", "Tab")
    said = player.keys("space", what="Space (выполнить)")
    added = log.added()
    check("провал" in added, "no loss: %r" % added)
    for block in blocks(added):
        heard_once(said, block, "the loss")

    no_selection_spoken(player.transcript)
    nothing_written(errors)


def nothing_written(errors):
    """The game's standard error stays empty through Orca's use."""
    errors.seek(0)
    written = errors.read().decode(errors="replace").strip()
    check(not written, "the game wrote to its standard error:\n" + written)


def play_on_wayland(desktop, player, game):
    """The game as a native Wayland client of the compositor: the window
    appears, an answer of several lines, Where am I, the log read line by
    line and with Say all, a Go, About read and closed with Escape, the focus
    back in the game window, for Orca and for the compositor."""
    errors, log = start_game(desktop, game, "wayland")
    game_appears(player, log)
    windows = compositor_windows(desktop)
    check(("Vintobolt", True, "xdg_shell") in windows,
          "the game window is not a focused Wayland window: %r" % windows)
    robot_ordered_about(player, log)
    log_read(player, log)
    gone_to_torture_chamber(player, log, tabs=4)
    about_read_and_closed(player, log)
    windows = compositor_windows(desktop)
    check([(t, focused) for t, focused, _ in windows] == [("Vintobolt", True)],
          "after About, the compositor's windows: %r" % windows)
    no_selection_spoken(player.transcript)
    nothing_written(errors)


def log_rows(log):
    """The log's rows as wrapped on the screen, top to bottom, each with
    whether it is in the log's view (the middle of its first character within
    the log's bounds)."""
    pyatspi = log.pyatspi
    found = log.find()
    box = found.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    text = found.queryText()
    rows, offset = [], 0
    while offset < text.characterCount:
        row, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        x, y, width, height = text.getCharacterExtents(start, pyatspi.DESKTOP_COORDS)
        if not rows or rows[-1][0] != start:
            rows.append((start, row, box.y <= y + height / 2 < box.y + box.height
                         and box.x <= x < box.x + box.width))
        offset = max(end, offset + 1)
    return [(row, shown) for _, row, shown in rows]


def reviewed_row(said, rows):
    """The row of the log that a line of Orca's flat review ends with (the
    window's controls left of the log come first on the line), the longest
    such, or None."""
    heard = heard_words(said)
    ends = [(len(spoken_words(row)), i) for i, (row, _) in enumerate(rows)
            if spoken_words(row) and heard[-len(spoken_words(row)):] == spoken_words(row)]
    return max(ends)[1] if ends else None


def review_log(player, log):
    """Orca's flat review of the window from the log, the caret at its end:
    the lines up the screen from the caret's row and down again, then from
    the top of the window down to the log. Each line that ends with a row of
    the log is the next row as the log shows it, one row a line, none
    scrolled out of view; then a word of the row. Flat review is left with
    its own key, the focus still in the log."""
    rows = log_rows(log)
    shown = [i for i, (row, visible) in enumerate(rows) if visible]
    check(len(shown) > 10 and shown == list(range(shown[0], shown[-1] + 1)),
          "the rows in the log's view: %r" % shown)

    def reviewed(key, what):
        """The row the key reviews: None for a line of other controls."""
        said = player.keys(key, what="%s (%s)" % (key, what))
        at = reviewed_row(said, rows)
        if at is not None:
            check(rows[at][1], "%s: a row out of view: %r" % (key, rows[at][0]))
        return at

    check(reviewed("KP_Up", "flat review: the current line") == shown[-1],
          "flat review does not start at the caret's row, the log's last")
    # Up the screen: the rows in order, lines of other controls between.
    at = shown[-1]
    for _ in range(6):
        row = reviewed("KP_Home", "the line above")
        if row is not None:
            check(row == at - 1, "the line above row %d is row %s" % (at, row))
            at = row
    check(at < shown[-1] - 2, "flat review did not go up the log")
    # And down again.
    for _ in range(3):
        row = reviewed("KP_Prior", "the line below")
        if row is not None:
            check(row == at + 1, "the line below row %d is row %s" % (at, row))
            at = row
    # From the top of the window down: the first row of the log in view.
    # The answers said at once are not there to be read again.
    said = player.keys("Insert+KP_Home", what="Insert+KP_Home (the top of the window)")
    last = spoken_words(blocks(log.text)[-1].splitlines()[0])
    check(not occurrences(heard_words(said), last),
          "the top of the window reads the last answer again: %r" % " ".join(last))
    first = None
    for _ in range(8):
        first = reviewed("KP_Prior", "the line below")
        if first is not None:
            break
    check(first == shown[0], "the log's first row reviewed is row %s, in view %d" % (first, shown[0]))
    check(reviewed("KP_Prior", "the line below") == shown[1], "the row after the first in view")
    player.keys("KP_Begin", what="KP_Begin (the current word)")
    said = player.keys("KP_Right", what="KP_Right (the next word)")
    second = spoken_words(rows[shown[1]][0].split()[1])
    check(heard_words(said) == second,
          "KP_Right: not the row's second word %r" % second)
    player.keys("KP_Subtract", what="KP_Subtract (flat review left)")
    said = player.keys("KP_Enter", what="Where am I")
    heard_at_all(said, "журнал игры", "Where am I after flat review")


# The winning game, as the core's walkthrough plays it: a place to go to, or
# an object and an action.
WINNING_GAME = [
    ("гостиная",), ("заяц с барабаном", "включить"), ("библиотека",), ("сундук", "открыть"),
    ("баня",), ("рычаг", "нажать"), ("бассейн", "помыться"), ("одежда", "постирать"),
    ("вентилятор", "включить"), ("винный погреб",), ("бочка", "открыть"), ("кухня",),
    ("рычаг", "нажать"), ("вино", "попить"), ("булка", "съесть"), ("мастерская",),
    ("магнит", "включить"), ("пульт", "нажать"), ("рычаг", "нажать"), ("туннель", "идти"),
]


def play_winning_game(desktop, player, game):
    """The winning game typed into the selectors; for each answer, whether
    Orca said it whole with no key pressed after the press. Prints the keys a
    player would still need to read the answers: none, when each is heard."""
    errors, log = start_game(desktop, game, "xcb")
    player.listener.wait_for(lambda said: said)
    player.heard("the game appears")
    log.added()

    def type_word(word):
        # xdotool types a letter missing from the keyboard map by remapping a
        # key for it, and now and then the first is lost: typed again then.
        for _ in range(3):
            player.keys("ctrl+a")
            result = desktop.run(["xdotool", "type", "--delay", "60", word])
            if result.returncode != 0:
                fail("xdotool: " + result.stderr)
            player.heard("typed " + word)
            if log.focused_text() == word:
                return
        fail("could not type %s" % word)

    at_log = False  # the focus starts in the object selector
    answers = unheard = 0
    for move in WINNING_GAME:
        if at_log:
            player.keys("Tab", "Tab")  # past the title strip to the object selector
        if len(move) == 1:
            player.keys("Tab", "Tab")
            type_word(move[0])
            player.keys("Tab", "Tab")
            button = "идти"
        else:
            type_word(move[0])
            player.keys("Tab")
            type_word(move[1])
            player.keys("Tab", "Tab")
            button = "выполнить"
        said = player.keys("space", what="Space (%s: %s)" % (button, " / ".join(move)))
        at_log = True
        before = len(failures)
        added = log.added()
        texts = blocks(added)
        check(texts, "%s: no answer" % " / ".join(move))
        if len(move) == 1 or move[0] == "пульт":
            texts[0] = log.place() + "\n" + texts[0] if len(move) == 1 else texts[0]
        for text in texts:
            answers += 1
            heard_once(said, text, " / ".join(move))
        unheard += len(failures) > before
        del failures[before:]
    print("%d texts of %d presses; presses whose answer was not heard whole and once: %d"
          % (answers, len(WINNING_GAME), unheard), flush=True)
    print("keys needed to read the answers: %s" % ("none" if not unheard else "some, see above"))
    nothing_written(errors)
    if unheard:
        failures.append("answers not heard")


if __name__ == "__main__":
    arguments = sys.argv[1:]
    options = {"--winning-game", "--wayland"}
    main(*[a for a in arguments if a not in options],
         winning="--winning-game" in arguments, wayland="--wayland" in arguments)
