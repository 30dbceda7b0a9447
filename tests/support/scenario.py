"""The steps a desktop test of the real program is made of, on any desktop of
desktops.py: the game started, its windows found by title and client size
from the layout file of the build, its controls pressed at their places in
that file, windows dragged, second starts, the end; and one report of notes,
faults, failure and skip. A failure saves a screenshot and says where the
logs are.

    with Run(work, game, layout, "wayland") as run:
        run.desktop = desktops.Sway(run.session, (1024, 768)); run.desktop.start()
        run.start_game(); run.press("cmdAbout"); ..."""
import os
import select
import subprocess
import sys
import time

import desktops
from desktops import Failure, Skip, until  # noqa: F401 (the scenarios' own)

HERE = os.path.dirname(os.path.abspath(__file__))
LOCALE = ("LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES")


class Run:
    def __init__(self, work, game, layout, client):
        self.work, self.game, self.layout, self.client = work, game, layout, client
        self.notes, self.faults = [], []
        self.desktop = None
        home = os.path.join(work, "home")
        runtime = os.path.join(work, "run")
        os.makedirs(home)
        os.mkdir(runtime, 0o700)
        # Everything private: HOME, dconf, the buses. The tools read and
        # write Russian in a UTF-8 locale of their own; the game runs in the
        # caller's.
        self.player_locale = {k: os.environ[k] for k in LOCALE if k in os.environ}
        self.env = {"HOME": home, "XDG_RUNTIME_DIR": runtime, "PATH": "/usr/sbin:/usr/bin:/sbin:/bin",
                    "LC_ALL": "C.UTF-8", "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                    "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
                    "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                    **{k: v for k, v in os.environ.items()
                       if k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "VINTOBOLT_ISOLATED")}}
        self.install_entry()
        self.session = desktops.Session(work, self.env)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = desktops.bus(self.session, "session-bus")

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.session.stop()

    def install_entry(self):
        """The game's desktop entry, by which the desktop names the game's
        windows: the packaging's template, with the game's id and the
        program, which is found on the path as the entry wants."""
        app_id = self.layout["app_id"]
        bin_dir = os.path.join(self.work, "bin")
        os.mkdir(bin_dir)
        os.symlink(self.game, os.path.join(bin_dir, "vintobolt"))
        self.env["PATH"] = bin_dir + ":" + self.env["PATH"]
        applications = os.path.join(self.env["XDG_DATA_HOME"], "applications")
        os.makedirs(applications)
        with open(os.path.join(self.work, "packaging", "vintobolt.desktop.in"), encoding="utf-8") as f:
            text = f.read().replace("@VINTOBOLT_APP_ID@", app_id)
        with open(os.path.join(applications, app_id + ".desktop"), "w", encoding="utf-8") as f:
            f.write(text.replace("@VINTOBOLT_EXEC@", os.path.join(bin_dir, "vintobolt")))

    # The report.

    def note(self, text):
        """What the desktop did where it may choose: printed at the end."""
        self.notes.append(text)

    def fault(self, text):
        """A fault that leaves the rest to check: told at once, fails the
        test at the end."""
        print("FAULT:", text, file=sys.stderr, flush=True)
        self.faults.append(text)

    def evidence(self):
        if self.desktop:
            self.desktop.screenshot(os.path.join(self.work, "screen.png"))
            print(f"{self.desktop.name} said, at the end:\n"
                  + self.session.log(self.desktop.log)[-3000:], file=sys.stderr)

    def fail(self, failure):
        print(f"FAIL: {failure}", file=sys.stderr)
        self.evidence()
        return 1

    def skip(self, reason):
        print(f"SKIP: {reason}", file=sys.stderr)
        return 77

    def passed(self):
        for line in self.notes:
            print(line)
        if self.faults:
            self.evidence()
            print("FAIL: " + "\n".join(self.faults), file=sys.stderr)
            return 1
        return 0

    # Waits.

    def until(self, what, test, seconds=20.0):
        return until(what, test, seconds)

    def eventually(self, test, seconds=5.0):
        try:
            return until("", test, seconds)
        except Failure:
            return None

    # The game's windows.

    def find(self, kind, top=None, focused=None):
        """The game's window of that kind ("game", "about", "splash") by its
        title and client size; None if there is none, or it is not as asked."""
        window = self.desktop.find(self.layout[kind]["title"], self.layout[kind]["size"])
        if window and top is not None and window["top"] != top:
            return None
        if window and focused is not None and window["focused"] != focused:
            return None
        return window

    def inside(self, window):
        return (0 <= window["x"] and window["x"] + window["w"] <= self.desktop.screen[0]
                and 0 <= window["y"] and window["y"] + window["h"] <= self.desktop.screen[1])

    def at(self, kind, control):
        """The screen point at the middle of a control of that window."""
        window = self.find(kind)
        if not window:
            raise Failure(f"no {kind} window: {self.desktop.windows()}")
        x, y, w, h = self.layout[kind]["controls"][control]
        return window["x"] + x + w // 2, window["y"] + y + h // 2

    def press(self, control, kind="game"):
        self.desktop.pointer.click(*self.at(kind, control))

    def drag(self, kind, strip, dx, dy):
        """Drags the window by that control (its title strip) and checks that
        it moved by the pointer's distance, to the pixel. The pointer waits
        after the press until the compositor moves the window, as a hand
        rests: the move starts where the pointer is when the program's
        request for it comes, which a slow build (the sanitizers) makes late."""
        pointer = self.desktop.pointer
        x, y = self.at(kind, strip)
        start = self.find(kind)
        pointer.move(x, y)
        pointer.button(desktops.wayland.BUTTONS["left"], True)
        self.desktop.wait_moving(lambda: self.find(kind), x, y)
        for i in range(1, 6):
            pointer.move(x + dx * i // 5, y + dy * i // 5)
        pointer.button(desktops.wayland.BUTTONS["left"], False)
        to = (start["x"] + dx, start["y"] + dy)
        if not self.eventually(lambda: (lambda w: w and (w["x"], w["y"]) == to)(self.find(kind))):
            window = self.find(kind)
            raise Failure(f"{kind} drag: {start['x']},{start['y']} -> {window['x']},{window['y']}, "
                          f"not by {dx},{dy}")

    # The game's start and end.

    def game_env(self):
        env = dict(self.desktop.env, QT_QPA_PLATFORM="xcb" if self.client == "x11" else "wayland")
        for name in LOCALE:
            env.pop(name, None)
        env.update(self.player_locale)
        if self.client == "wayland":
            env.pop("DISPLAY", None)
            # Under the sanitizers every report still ends the program, but
            # the leak check at its exit is left to the tests on X11 and
            # offscreen: Qt 6.4's Wayland plugin never destroys its
            # activation tokens, and the EGL library it loads leaves an
            # allocation at its unloading.
            if "ASAN_OPTIONS" in env:
                env["ASAN_OPTIONS"] += ":detect_leaks=0"
        return env

    def start_game(self):
        """The splash, then the game window about two seconds later, in front
        with the focus; both inside the screen."""
        started = time.monotonic()
        self.game_process = self.session.spawn("game", [self.game], self.game_env())
        died = lambda: self.game_process.poll() is not None and Failure(
            "the game ended: " + self.session.log("game"))
        splash = self.until("no splash", lambda: died() or self.find("splash"))
        window = self.until(lambda: "no game window: " + self.session.log("game"),
                            lambda: died() or self.find("game"))
        elapsed = (time.monotonic() - started) * 1000
        print(f"game window after {elapsed:.0f} ms", flush=True)
        if isinstance(splash, Failure) or isinstance(window, Failure):
            raise splash if isinstance(splash, Failure) else window
        if elapsed < 1800:
            raise Failure(f"the game window came after {elapsed:.0f} ms, before the second tick")
        self.until("the splash is still open", lambda: not self.find("splash"))
        if not self.inside(splash) or not self.inside(window):
            raise Failure(f"outside the screen: splash {splash}, game window {window}")
        window = self.until(lambda: f"the game window is not in front with the focus: {self.desktop.windows()}",
                            lambda: self.find("game", top=True, focused=True))
        return window, None

    def game_ends(self, seconds=60):
        """The program ends with 0 (the sanitizer build checks for leaks at
        its exit, which takes its time), having written nothing, and leaves
        no window."""
        try:
            code = self.game_process.wait(seconds)
        except subprocess.TimeoutExpired:
            raise Failure(f"the game still runs {seconds} s on: {self.desktop.windows()}")
        if code != 0:
            raise Failure(f"the game ended with {code}: {self.session.log('game')}")
        if self.session.log("game"):
            raise Failure("the program wrote: " + self.session.log("game"))
        titles = {self.layout[k]["title"] for k in ("game", "about", "splash")}
        self.until(lambda: f"windows left: {self.desktop.windows()}",
                   lambda: not [w for w in self.desktop.windows() if w["title"] in titles])

    # Second starts.

    def second_script(self):
        """A second start of the game, as a launcher runs it: writes its
        environment and, when the game has ended, its status."""
        path = os.path.join(self.work, "second.sh")
        if not os.path.exists(path):
            w = self.work
            with open(path, "w") as f:
                f.write(f'#!/bin/sh\nenv >"{w}/second.env"\n"{self.game}" >"{w}/second.out" 2>&1\n'
                        f'echo $? >"{w}/second.code.tmp"\nmv "{w}/second.code.tmp" "{w}/second.code"\n')
            os.chmod(path, 0o755)
        return path

    def launcher(self, size):
        return Launcher(self, size)

    def second_start(self, launcher):
        """A second start, from the launcher's button (or, with None, from a
        terminal): it ends with 0 and opens no second game window."""
        code_file = os.path.join(self.work, "second.code")
        for old in (code_file, os.path.join(self.work, "second.env")):
            if os.path.exists(old):
                os.remove(old)
        if launcher:
            launcher.start()
        else:
            self.session.spawn("terminal", [self.second_script()], self.game_env())
        self.until(lambda: f"the second start did not end: {self.desktop.windows()}",
                   lambda: os.path.exists(code_file))
        with open(code_file) as f:
            code = f.read().strip()
        if code != "0":
            with open(os.path.join(self.work, "second.out")) as f:
                raise Failure(f"the second start ended with {code}: {f.read()}")
        games = [w for w in self.desktop.windows() if w["title"] == self.layout["game"]["title"]]
        if len(games) != 1:
            raise Failure(f"a second game window: {self.desktop.windows()}")

    def second_environment(self, *words):
        with open(os.path.join(self.work, "second.env")) as f:
            return [line.strip() for line in f if any(word in line for word in words)]


class Launcher:
    """Another program's window over the game (GTK, as a desktop's launcher
    is), whose button starts the game again with what GTK asks of the
    compositor for the click: a token (Wayland) or a startup id (X11)."""

    TITLE = "launcher"

    def __init__(self, run, size):
        self.run, self.size = run, size
        env = dict(run.game_env(), GDK_BACKEND="x11" if run.client == "x11" else "wayland")
        env.pop("QT_QPA_PLATFORM")
        self.process = run.session.spawn(
            "launcher", ["/usr/bin/python3", os.path.join(HERE, "desktop", "gtk_launcher.py"),
                         str(size[0]), str(size[1]), run.second_script()], env, stdout=subprocess.PIPE)
        self.window = run.until(lambda: f"no launcher window: {run.desktop.windows()}", self.find)
        # Its button (top left) and a corner, both off the game window.
        self.button = (self.window["x"] + 50, self.window["y"] + 20)
        self.corner = (self.window["x"] + 5, self.window["y"] + self.window["h"] - 5)

    def find(self):
        return self.run.desktop.find(self.TITLE, self.size)

    def focus(self):
        if not self.find()["focused"]:
            self.run.desktop.pointer.click(*self.corner)
            self.run.until(lambda: f"a click did not focus the launcher: {self.run.desktop.windows()}",
                           lambda: self.find()["focused"])

    def start(self):
        self.focus()
        self.run.desktop.pointer.click(*self.button)
        said = select.select([self.process.stdout], [], [], 20)[0] and self.process.stdout.readline()
        if said != b"clicked\n":
            raise Failure(f"the launcher's button did not take the click: {self.run.desktop.windows()}")

    def close(self):
        self.process.terminate()
        self.process.wait(10)
        self.run.until("the launcher's window stayed", lambda: not self.find())
