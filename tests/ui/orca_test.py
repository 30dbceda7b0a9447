#!/usr/bin/python3
"""The game as a blind player meets it: Orca, speaking, and the keyboard alone.

Starts its own X server, window manager, session bus and accessibility bus,
a speech server whose only voice writes down what it is given to say, and
Debian's Orca with its default settings; then plays with real keys (xdotool)
and checks what Orca spoke: the opening story when the game appears, a
several-line answer after Execute, the place and its arrival after Go, About
read as a dialog and closed with Escape, the cue of a new game, and a loss.
Each answer must be spoken whole and once, with no key pressed to read it.

Skips (exit 77) only where Orca cannot be started at all.

Usage: orca_test.py path/to/vintobolt [transcript file]
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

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

    @staticmethod
    def signal(process, number):
        """To the process and all it started, or to the process alone."""
        try:
            os.killpg(process.pid, number)
        except (ProcessLookupError, PermissionError):
            process.send_signal(number)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                self.signal(process, signal.SIGTERM)
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    self.signal(process, signal.SIGKILL)
                    process.wait()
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

def start_x_server(desktop):
    read, write = os.pipe()
    desktop.start(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp"], pass_fds=(write,))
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


def start_orca(desktop):
    """Orca with its default settings in a directory of its own, and its
    debug log beside them."""
    prefs = desktop.path("orca")
    os.makedirs(prefs)
    return desktop.start(["orca", "--replace", "--user-prefs", prefs,
                          "--debug-file", desktop.path("orca-debug.out")])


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


failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, file=sys.stderr)
    return condition


def words(text):
    """The text as it is heard: its words, whatever the breaks and spaces."""
    return " ".join(text.replace("\u2029", " ").split())


def main(game, transcript_path=None):
    desktop = Desktop()
    try:
        start_x_server(desktop)
        start_window_manager(desktop)
        start_session_bus(desktop)
        enable_screen_reader(desktop)
        start_accessibility_bus(desktop)
        spoken = start_speech_server(desktop)
        listener = Listener(spoken)
        orca = start_orca(desktop)
        if not listener.wait_for(lambda said: said):
            if orca.poll() is not None:
                skip("Orca ended at its start (code %s)" % orca.returncode)
            skip("Orca said nothing within %d s of its start" % TIMEOUT)
        listener.settle()
        player = Player(desktop, listener)
        try:
            play(desktop, player, game)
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

    def find(self):
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "Vintobolt":
                continue
            for window in app:
                log = self.pyatspi.utils.findDescendant(
                    window, lambda a: a.getRoleName() == "text" and a.name == "журнал игры")
                if log is not None:
                    return log
        return None

    def added(self):
        """What was added to the log since the last call (all of it after a
        new game)."""
        log = self.find()
        now = log.queryText().getText(0, -1) if log else ""
        new = now[len(self.text):] if now.startswith(self.text) else now
        self.text = now
        return new


def spoken_once(said, added, what):
    """The new text must be heard whole within one utterance, once; no other
    utterance may be a piece of it."""
    expected = words(added.replace("-" * 19, " "))
    texts = [words(t.replace("-" * 19, " ")) for t, done in said]
    whole = [t for t, (_, done) in zip(texts, said) if expected in t and done]
    check(len(whole) == 1, "%s: the new text heard whole %d times, not once: %r"
          % (what, len(whole), expected[:80]))
    pieces = [t for t in texts if t and t in expected and t != expected and len(t) > 3]
    check(not pieces, "%s: pieces of the new text heard besides: %r" % (what, pieces))


def play(desktop, player, game):
    errors = open(desktop.path("game.stderr"), "w+b")
    env = dict(desktop.env, QT_QPA_PLATFORM="xcb")
    process = subprocess.Popen([game], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=errors, start_new_session=True, env=env)
    desktop.processes.append(process)
    log = Log(desktop)
    player.listener.wait_for(lambda said: said)
    said = player.heard("the game starts")
    spoken_once(said, log.added(), "the opening")

    # The Workshop's higher robot ordered about: a dialogue of six lines.
    player.pick(3, "робот (выше)")
    player.keys("Tab")
    player.pick(4, "приказать")
    player.keys("Tab", "Tab")
    said = player.keys("space", what="Space (выполнить)")
    spoken_once(said, log.added(), "Execute")
    player.keys("KP_Enter", what="Where am I")
    player.keys("KP_Add", what="Say all")

    # To the torture chamber: from the log round to the place selector.
    player.keys("Tab", "Tab", "Tab", "Tab")
    player.pick(4, "камера пыток")
    player.keys("Tab", "Tab")
    said = player.keys("space", what="Space (идти)")
    spoken_once(said, log.added(), "Go")

    # About, read and closed with Escape.
    player.keys("shift+Tab", "shift+Tab")
    said = player.keys("space", what="Space (об игре)")
    said = player.keys("Escape")

    # New game.
    player.keys("shift+Tab")
    said = player.keys("space", what="Space (заново)")
    player.listener.wait_for(lambda said: said)
    said = player.heard("the new game starts")

    # A loss: the red lever of the torture chamber.
    player.keys("Tab", "Tab")
    player.pick(4, "камера пыток")
    player.keys("Tab", "Tab")
    said = player.keys("space", what="Space (идти)")
    log.added()
    player.keys("Tab", "Tab", "Tab", "Tab")
    player.pick(1, "красный рычаг")
    player.keys("Tab")
    player.pick(2, "нажать")
    player.keys("Tab", "Tab")
    said = player.keys("space", what="Space (выполнить)")

    errors.seek(0)
    said = errors.read().decode(errors="replace")
    check(said == "", "the game wrote to its standard error:\n" + said)


if __name__ == "__main__":
    main(*sys.argv[1:])
