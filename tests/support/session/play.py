"""The steps of a desktop test of the real program, on any desktop of
compositors.py (openbox's too): the game started, its windows found by
title and client size from the layout file of the build, its controls
pressed at their places in that file, windows dragged (the one drag of the
tests), second starts, its end. Its waits are the session's: wait_for
(condition, what) fails, wait_or_none may time out.

    user = s.start(TestUser())
    desktop = s.start(KWin(user, (1280, 800)))
    play = Play(s, user, desktop, layout, program, "wayland")
    play.start_game(); play.press("aboutButton"); play.find("about", top=True)

What the desktop did where it may choose is told with note(); on a failure
evidence() saves a screenshot in the logs and prints the compositor's last
words."""
import os
import subprocess
import sys
import time

from . import report
from .core import read, read_line
from .game import Game
from .wayland_client import BUTTONS

LOCALE = ("LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE", "LC_MESSAGES")


def player_locale(session):
    """The locale the test was started in, for the game, in place of the
    tools' own (a variable set to None is taken out): a run in any locale
    shows that the game does not depend on it."""
    return {name: None for name in LOCALE} | session.caller_locale


class Play:
    def __init__(self, session, user, desktop, layout, program, client, entry=None):
        """user: the TestUser the game runs as, beside a desktop run as that
        user; None where the game is the test's own client (sway's). entry:
        the desktop entry's template, installed for the desktop to name the
        game's windows by."""
        self.s, self.user, self.desktop, self.layout, self.client = session, user, desktop, layout, client
        self.program = user.program(program) if user else program
        if entry:
            self.install_entry(user.program(entry))

    def install_entry(self, template):
        """The game's desktop entry, by which the desktop names the game's
        windows: the packaging's template, with the game's id and the
        program, which is found on the path as the entry wants."""
        app_id = self.layout["app_id"]
        bin_dir = os.path.join(self.user.home, "bin")
        os.makedirs(bin_dir)
        os.symlink(self.program, os.path.join(bin_dir, "vintobolt"))
        self.s.env["PATH"] = bin_dir + ":" + self.s.env["PATH"]
        applications = os.path.join(self.s.env["XDG_DATA_HOME"], "applications")
        os.makedirs(applications, exist_ok=True)
        with open(template, encoding="utf-8") as f:
            text = f.read().replace("@VINTOBOLT_APP_ID@", app_id)
        with open(os.path.join(applications, app_id + ".desktop"), "w", encoding="utf-8") as f:
            f.write(text.replace("@VINTOBOLT_EXEC@", os.path.join(bin_dir, "vintobolt")))
        self.user.own()

    def note(self, text):
        print(text, flush=True)

    def fault(self, text):
        """A fault that leaves the rest to check: fails the test at its end."""
        report.check(False, text)

    def evidence(self):
        """For the one reading a failure: the screen and the compositor's words."""
        self.desktop.screenshot(self.s.log("screen.png"))
        print(f"{self.desktop.name} said, at the end:\n{self.desktop.said()[-3000:]}", file=sys.stderr)

    # Waits.

    def wait_for(self, condition, what):
        return self.s.wait_for(condition, what)

    def wait_or_none(self, condition):
        """condition()'s value once true, or None if it does not come true soon."""
        return self.s.wait_or_none(condition, timeout=5)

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
        window = self.find(kind) or report.fail(f"no {kind} window: {self.desktop.windows()}")
        x, y, w, h = self.layout[kind]["controls"][control]
        return window["x"] + x + w // 2, window["y"] + y + h // 2

    def press(self, control, kind="game"):
        self.click(*self.at(kind, control))

    def hold(self, control, until, kind="game"):
        """Presses a control and holds it until() comes true, as a hand's
        press lasts until the player sees its effect; then releases it."""
        pointer = self.desktop.pointer
        pointer.move(*self.at(kind, control))
        pointer.button(BUTTONS["left"], True)
        try:
            return self.wait_for(until, lambda: f"while {control} was held: {self.desktop.windows()}")
        finally:
            pointer.button(BUTTONS["left"], False)

    def click(self, x, y):
        """A click at (x, y). To an X11 client, the press goes once the X
        server has the pointer there: it puts a press where it has the
        pointer, and the compositor tells it of a motion later than of the
        press."""
        pointer = self.desktop.pointer
        if self.client != "x11":
            return pointer.click(x, y)
        pointer.move(x, y)
        where = lambda: (lambda done: done.stdout + done.stderr)(
            self.s.run(["xdotool", "getmouselocation", "--shell"], env=self.s.env, as_user=self.user is not None))

        def there():
            # A motion that comes as the game window replaces the splash
            # can reach no X client: KWin still gives the pointer to the
            # splash's surface, which the X server has already unmapped and
            # so drops the motion; when that surface goes, KWin sends a
            # leave and no enter for the window under the resting pointer.
            # A step aside and back is a new motion, which the window now
            # under it takes.
            if f"X={x}\nY={y}\n" in where():
                return True
            pointer.move(x + 1, y)
            pointer.move(x, y)
            return False
        self.wait_for(there, lambda: f"the X server has not the pointer at {x},{y}: {where()}")
        pointer.button(BUTTONS["left"], True)
        pointer.button(BUTTONS["left"], False)

    def drag(self, kind, control, dx, dy, button="left", holding=None, moves=True):
        """Drags on that control of the window by (dx, dy) in five steps,
        with that button (and another one held from before the press); with
        moves, checks that the window moved by the pointer's distance, to
        the pixel. The pointer rests after the press until the desktop moves
        the window, as a hand does: the move starts where the pointer is
        when the program's request for it comes, which a slow build (the
        sanitizers) makes late; and at the end, before the release, until
        the window has caught up with it (the desktop's follow)."""
        pointer = self.desktop.pointer
        x, y = self.at(kind, control)
        start = self.find(kind)
        pointer.move(x, y)
        if holding:
            pointer.button(BUTTONS[holding], True)
        pointer.button(BUTTONS[button], True)
        if moves:
            base = self.desktop.wait_moving(lambda: self.find(kind), x, y)
            to = (base["x"] + dx, base["y"] + dy)
        for i in range(1, 6):
            pointer.move(x + dx * i // 5, y + dy * i // 5)
        if moves:
            self.desktop.follow(lambda: self.find(kind), to, x + dx, y + dy)
        pointer.button(BUTTONS[button], False)
        if holding:
            pointer.button(BUTTONS[holding], False)
        if moves and not self.wait_or_none(lambda: (lambda w: w and (w["x"], w["y"]) == to)(self.find(kind))):
            window = self.find(kind)
            report.fail(f"{kind} drag: {start['x']},{start['y']} -> {window['x']},{window['y']}, not by {dx},{dy}")
        # The move ends once the compositor has handled the release: until
        # then it keeps the pointer, and a press elsewhere is its own (mutter
        # 48 ends it some frames after the window's last step, and the next
        # drag's press was lost).
        self.wait_for(lambda: not self.find(kind).get("moving"),
                      lambda: f"the {kind} window is still being moved after the release: {self.desktop.windows()}")

    # The game's start and end.

    def game_env(self):
        """The game's environment beside the session's: the caller's locale
        (the tools keep a UTF-8 one of their own), Qt's platform."""
        env = player_locale(self.s)
        env["QT_QPA_PLATFORM"] = "xcb" if self.client == "x11" else "wayland"
        if self.client == "wayland":
            env["DISPLAY"] = None
            # Under the sanitizers every report still ends the program, but
            # the leak check at its exit is left to the tests on X11 and
            # offscreen: Qt 6.4's Wayland plugin never destroys its
            # activation tokens, and the EGL library it loads leaves an
            # allocation at its unloading.
            if "ASAN_OPTIONS" in self.s.env:
                env["ASAN_OPTIONS"] = self.s.env["ASAN_OPTIONS"] + ":detect_leaks=0"
        return env

    def start_game(self):
        """The splash, then the game window about two seconds later, in front
        with the focus; both inside the screen. Returns the game window."""
        started = time.monotonic()
        self.game = self.s.start(Game(self.program, env=self.game_env(), as_user=self.user is not None))
        process = self.game.process
        splash = self.s.wait_for(lambda: self.find("splash"), "no splash", process=process)
        window = self.s.wait_for(lambda: self.find("game"), "no game window", process=process)
        elapsed = (time.monotonic() - started) * 1000
        print(f"game window after {elapsed:.0f} ms", flush=True)
        if elapsed < 1800:
            report.fail(f"the game window came after {elapsed:.0f} ms, before the second tick")
        self.wait_for(lambda: not self.find("splash"), "the splash is still open")
        report.check(self.inside(splash) and self.inside(window),
                     f"outside the screen: splash {splash}, game window {window}")
        return self.wait_for(lambda: self.find("game", top=True, focused=True),
                             lambda: f"the game window is not in front with the focus: {self.desktop.windows()}")

    def game_ends(self, timeout=60):
        """The program ends with 0 (the sanitizer build checks for leaks at
        its exit, which takes its time), having written nothing to its
        standard error, and leaves no window."""
        code = self.game.ended(timeout, lambda: f"the game still runs {timeout} s on: {self.desktop.windows()}")
        report.check(code == 0, f"the game ended with {code}: {self.game.written()}")
        self.game.nothing_written()
        titles = {self.layout[k]["title"] for k in ("game", "about", "splash")}
        self.wait_for(lambda: not [w for w in self.desktop.windows() if w["title"] in titles],
                      lambda: f"windows left: {self.desktop.windows()}")

    # Second starts.

    def second_script(self):
        """A second start of the game, as a launcher runs it: writes its
        environment and, when the game has ended, its status."""
        path = os.path.join(self.user.home, "second.sh")
        if not os.path.exists(path):
            h = self.user.home
            with open(path, "w") as f:
                f.write(f'#!/bin/sh\nenv >"{h}/second.env"\n"{self.program}" >"{h}/second.out" 2>&1\n'
                        f'echo $? >"{h}/second.code.tmp"\nmv "{h}/second.code.tmp" "{h}/second.code"\n')
            os.chmod(path, 0o755)
        return path

    def second_start(self, launcher=None):
        """A second start, from the launcher's button (or, with None, from a
        terminal): it ends with 0 and opens no second game window."""
        home = self.user.home
        code_file = os.path.join(home, "second.code")
        for old in (code_file, os.path.join(home, "second.env")):
            if os.path.exists(old):
                os.remove(old)
        if launcher:
            launcher.start()
        else:
            env = {k: v for k, v in dict(self.s.env, **self.game_env()).items() if v is not None}
            self.s.spawn("terminal", [self.second_script()], env=env, as_user=True)
        self.wait_for(lambda: os.path.exists(code_file),
                      lambda: f"the second start did not end: {self.desktop.windows()}")
        code = read(code_file).strip()
        report.check(code == "0", f"the second start ended with {code}: {read(os.path.join(home, 'second.out'))}")
        games = [w for w in self.desktop.windows() if w["title"] == self.layout["game"]["title"]]
        report.check(len(games) == 1, f"a second game window: {self.desktop.windows()}")

    def second_environment(self, *words):
        text = read(os.path.join(self.user.home, "second.env"))
        return [line for line in text.splitlines() if any(word in line for word in words)]


class Launcher:
    """Another program's window over the game (GTK, as a desktop's launcher
    is), whose button starts the game again with what GTK asks of the
    compositor for the click: a token (Wayland) or a startup id (X11)."""

    TITLE = "launcher"

    def __init__(self, play, size):
        self.play, self.size = play, size
        env = {k: v for k, v in dict(play.s.env, **play.game_env()).items() if v is not None}
        env["GDK_BACKEND"] = "x11" if play.client == "x11" else "wayland"
        del env["QT_QPA_PLATFORM"]
        self.process = play.s.spawn(
            "launcher", ["/usr/bin/python3", play.user.file("gtk_launcher.py"),
                         str(size[0]), str(size[1]), play.second_script()],
            env=env, as_user=True, stdout=subprocess.PIPE, stderr=open(play.s.log("launcher.log"), "ab"))
        self.window = play.wait_for(self.find, lambda: f"no launcher window: {play.desktop.windows()}")
        # Its button (top left) and a corner, both off the game window.
        self.button = (self.window["x"] + 50, self.window["y"] + 20)
        self.corner = (self.window["x"] + 5, self.window["y"] + self.window["h"] - 5)

    def find(self):
        return self.play.desktop.find(self.TITLE, self.size)

    def focused(self):
        window = self.find()
        return window and window["focused"]

    def focus(self):
        if not self.focused():
            self.play.desktop.pointer.click(*self.corner)
            self.play.wait_for(self.focused,
                               lambda: f"a click did not focus the launcher: {self.play.desktop.windows()}")

    def start(self):
        self.focus()
        self.play.desktop.pointer.click(*self.button)
        out = self.process.popen.stdout
        said = read_line(out, timeout=20)
        if said != b"clicked\n":
            report.fail(f"the launcher's button did not take the click: {self.play.desktop.windows()}")

    def close(self):
        self.process.stop()
        self.play.wait_for(lambda: not self.find(), "the launcher's window stayed")
