"""An X server of the test's own (Xvfb) and a window manager on it
(openbox), and the keyboard through the X server (xdotool)."""
import os
import re

from . import report
from .core import Piece, TIMEOUT, read_line


class XServer(Piece):
    """Xvfb on a free display that it chooses itself (-displayfd), ready once
    it has told the number; DISPLAY and Qt's platform set in the session's
    environment (or only in the environment given)."""

    def __init__(self, screen="1024x768x24", env=None):
        self.screen, self.target = screen, env

    def start(self, session):
        read, write = os.pipe()
        # -noreset: the server would start over when its last client leaves,
        # and turn away a client that comes meanwhile.
        self.process = session.spawn("xvfb", ["Xvfb", "-displayfd", str(write), "-screen", "0",
                                              self.screen, "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(write,))
        self.processes = [self.process]
        os.close(write)
        with os.fdopen(read, "rb") as told:
            number = read_line(told).decode().strip()  # the number, told in full with its line's end
        if not number:
            report.fail("Xvfb did not start: " + self.process.log_tail())
        self.display = ":" + number
        env = session.env if self.target is None else self.target
        env["DISPLAY"] = self.display
        env["QT_QPA_PLATFORM"] = "xcb"

    def screenshot(self, session, name):
        """The whole screen as a PNG in the logs; its path, or None."""
        path = session.log(name + ".png")
        env = dict(session.env, DISPLAY=self.display)
        done = session.run(["import", "-window", "root", path], env=env)
        return path if done.returncode == 0 else None


class WindowManager(Piece):
    """openbox on the session's display. It sets its mark on the root window
    before it is done starting up; once it has answered a request (two
    desktops, then one again), it handles events. xdotool's first key
    changes the server's keyboard map, after which openbox reloads its key
    bindings, deaf to them meanwhile (a test's Alt+F4 could go unheard): so a
    key of no effect goes first, before that request, which openbox then
    answers after the reload."""

    def start(self, session):
        self.process = session.spawn("openbox", ["openbox", "--sm-disable"])
        self.processes = [self.process]

        def marked():
            return "window id" in session.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"]).stdout

        session.wait_for(marked, "openbox did not start", process=self.process)
        keys(session, "alt")

        def desktops(n):
            # Asked again until it answers: a request that comes before
            # openbox listens to the root window is lost.
            session.run(["xdotool", "set_num_desktops", str(n)])
            return session.run(["xdotool", "get_num_desktops"]).stdout.strip() == str(n)

        for n in (2, 1):
            session.wait_for(lambda: desktops(n), "openbox does not answer", process=self.process)


# The Russian letters, by the names X gives them.
CYRILLIC = ["Cyrillic_" + name for name in (
    "a be ve ghe de ie zhe ze i shorti ka el em en o pe er es te u ef"
    " ha tse che sha shcha hardsign yeru softsign e yu ya io").split()]


def cyrillic_keys(session):
    """Puts every Russian letter on a key of its own in the X server's
    keyboard map, before the programs that read the map start. xdotool
    types a letter missing from the map by mapping it to a spare key for
    that letter alone, and a program reads the new map when it comes to the
    change, by when xdotool may have mapped that key again: the letter is
    read with another map, and lost. The keys are those that the map names
    and leaves empty (17 of them), and then those of the launch keys
    (<I147> ... with a single XF86 symbol), which no test presses."""
    display = session.env["DISPLAY"]
    dumped = session.run(["xkbcomp", "-xkb", display, "-"])
    if dumped.returncode != 0:
        report.fail("xkbcomp: the keyboard map not read: " + dumped.stderr.strip())
    keymap = dumped.stdout
    start = keymap.index("xkb_symbols")
    end = keymap.index("\n};", start)
    symbols = keymap[start:end]
    defined = dict(re.findall(r"^\s*key\s+(<\w+>)\s*\{([^}]*)\};", symbols, re.MULTILINE))
    names = re.findall(r"^\s*(<\w+>)\s*=\s*\d+;", keymap[:start], re.MULTILINE)
    launch = [n for n, body in defined.items()
              if re.fullmatch(r"<I\d+>", n) and re.fullmatch(r"\s*\[\s*XF86\w+\s*\]\s*", body)]
    keys = [n for n in names if n not in defined] + launch
    if len(keys) < len(CYRILLIC):
        report.fail("the keyboard map has %d keys to spare, not %d" % (len(keys), len(CYRILLIC)))
    for name in keys[:len(CYRILLIC)]:
        symbols = re.sub(r"^\s*key\s+%s\s*\{[^}]*\};\n" % re.escape(name), "", symbols, flags=re.MULTILINE)
    symbols += "".join("\n    key %s { [ %s ] };" % (name, letter) for name, letter in zip(keys, CYRILLIC))
    path = session.path("cyrillic.xkb")
    with open(path, "w") as f:
        f.write(keymap[:start] + symbols + keymap[end:])
    loaded = session.run(["xkbcomp", path, display])
    if loaded.returncode != 0:
        report.fail("xkbcomp: the keyboard map not loaded: " + loaded.stderr.strip())


def keys(session, *names, delay=60, env=None, command="key"):
    """Presses the keys on the X server, one after the other ("alt+Down");
    or, with command "keydown" or "keyup", only presses or releases them."""
    done = session.run(["xdotool", command, "--delay", str(delay)] + list(names), env=env)
    if done.returncode != 0:
        report.fail("xdotool %s %s: %s" % (command, " ".join(names), done.stderr.strip()))


def type_text(session, text, delay=60, env=None):
    """Types the text on the X server, letter by letter."""
    done = session.run(["xdotool", "type", "--delay", str(delay), text], env=env,
                       timeout=TIMEOUT + len(text) * delay / 1000)
    if done.returncode != 0:
        report.fail("xdotool type %s: %s" % (text, done.stderr.strip()))
