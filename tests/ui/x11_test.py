#!/usr/bin/env python3
"""The real program under an X server with a window manager (Xvfb and
openbox): the game window appears about two seconds after the start, stays
off the task bar and the pager, moves with a left-button drag on its title
strip by the drag's distance, and does not move with a right-button drag, a
left press with the right held, or a drag on the log. About is a dialog of
the game window, off the task bar, and stays above the game window when the
game window is clicked, also after a new game. A second start brings the
game window to the front and ends, and the launcher's start is reported
done. Alt+F4 on the game window ends the program, About with it. Leaves
screenshots in its logs.

Usage: x11_test.py --logs DIR GAME LAYOUT
"""
import argparse
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from session import check, run  # noqa: E402
from session.buses import SessionBus  # noqa: E402
from session.desktop import player_locale  # noqa: E402
from session.game import Game  # noqa: E402
from session.x11 import WindowManager, XServer, keys  # noqa: E402

LAUNCHER_ID = "launcher-1_TIME0"


class Screen:
    """The X server's windows as xdotool, xprop and xwininfo tell them."""

    def __init__(self, s, layout):
        self.s, self.layout = s, layout

    def out(self, *command):
        return self.s.run(list(command)).stdout

    def find(self, kind):
        """The visible window of that kind (its title and size), or None."""
        title, (w, h) = self.layout[kind]["title"], self.layout[kind]["size"]
        for wid in self.out("xdotool", "search", "--onlyvisible", "--name", f"^{title}$").split():
            info = self.out("xwininfo", "-id", wid)
            if f"Width: {w}\n" in info and f"Height: {h}\n" in info:
                return int(wid)
        return None

    def position(self, wid):
        info = self.out("xwininfo", "-id", str(wid))
        value = lambda key: int(info.split(key, 1)[1].split()[0])
        return value("Absolute upper-left X:"), value("Absolute upper-left Y:")

    def state(self, wid):
        return self.out("xprop", "-id", str(wid), "_NET_WM_STATE")

    def active(self):
        return int(self.out("xprop", "-root", "_NET_ACTIVE_WINDOW").split()[-1], 16)

    def focus(self):
        return int(self.out("xdotool", "getwindowfocus").strip() or 0)

    def stacking(self):
        text = self.out("xprop", "-root", "_NET_CLIENT_LIST_STACKING").split("#", 1)[-1]
        return [int(w, 16) for w in text.replace(",", " ").split()]

    def above(self, a, b):
        order = self.stacking()
        return a in order and b in order and order.index(a) > order.index(b)

    def transient_for(self, wid):
        text = self.out("xprop", "-id", str(wid), "WM_TRANSIENT_FOR")
        return int(text.split()[-1], 16) if "window id" in text else None

    def at(self, wid, kind, control):
        x, y = self.position(wid)
        cx, cy, w, h = self.layout[kind]["controls"][control]
        return x + cx + w // 2, y + cy + h // 2

    def click(self, x, y):
        self.s.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])


def scenario(s, args):
    with open(args.layout) as f:
        layout = json.load(f)
    s.start(SessionBus())  # the game takes its name there, and meets no other test's
    x = s.start(XServer())
    s.start(WindowManager())
    screen = Screen(s, layout)
    # What the root window hears: the game's requests to the window manager
    # (a move). A property of the test's own set on it, once heard, shows
    # that xev listens.
    s.spawn("root-events", ["xev", "-root", "-event", "substructure", "-event", "property"])
    heard = lambda: open(s.log("root-events.log"), errors="replace").read()
    s.wait_for(lambda: s.run(["xprop", "-root", "-f", "_TEST_LISTENING", "8s", "-set", "_TEST_LISTENING", "yes"])
               and "_TEST_LISTENING" in heard(), "xev does not listen to the root window")
    moves = lambda: heard().count("_NET_WM_MOVERESIZE")

    started = time.monotonic()
    game = s.start(Game(args.game, env=player_locale(s)))
    splash = []

    def shown():
        if not splash and screen.find("splash"):
            splash.append(True)
        return screen.find("game")

    window = s.wait_for(shown, "no game window", process=game.process)
    elapsed = (time.monotonic() - started) * 1000
    check(splash, "no splash before the game window")
    print(f"game window after {elapsed:.0f} ms")
    check(elapsed >= 1800, f"the game window came after {elapsed:.0f} ms, before the second tick")
    s.wait_for(lambda: not screen.find("splash"), "the splash is still open")
    check("_NET_WM_STATE_SKIP_TASKBAR" in screen.state(window), "on the task bar")
    check("_NET_WM_STATE_SKIP_PAGER" in screen.state(window), "in the pager")
    x.screenshot(s, "game")

    def drag(button, at, by, moves_to=None):
        """Presses a button at a point, moves by a distance in five steps,
        releases. For a drag that is to move the window, the pointer stays
        where it was pressed until the game has asked the window manager for
        the move, and at the end keeps nudging, as a hand would, until the
        window has caught up: the move starts from where the pointer is when
        the request comes, and a slow build (the sanitizers) takes the press
        late."""
        (px, py), (dx, dy), asked = at, by, moves()
        s.run(["xdotool", "mousemove", str(px), str(py), "mousedown", str(button)])
        if moves_to:
            s.wait_for(lambda: moves() > asked, f"the press at {px},{py} asked for no move")
        for i in range(1, 6):
            s.run(["xdotool", "mousemove", str(px + dx * i // 5), str(py + dy * i // 5)])
        if moves_to:
            def caught_up():
                if screen.position(window) == moves_to:
                    return True
                s.run(["xdotool", "mousemove", str(px + dx + 1), str(py + dy), "mousemove", str(px + dx),
                       str(py + dy)])
                return False
            s.wait_for(caught_up, "", on_timeout=lambda message: None)
        s.run(["xdotool", "mouseup", str(button)])
        if moves_to:
            check(screen.position(window) == moves_to,
                  f"a left drag from {px},{py} by {dx},{dy}: the window at {screen.position(window)}, not {moves_to}")

    x0, y0 = screen.position(window)
    print(f"at {x0},{y0}")
    strip = screen.at(window, "game", "titleStrip")
    drag(1, strip, (60, 40), (x0 + 60, y0 + 40))
    x1, y1 = x0 + 60, y0 + 40
    title = screen.at(window, "game", "stripTitle")  # the title text on the strip
    drag(1, title, (-30, 25), (x1 - 30, y1 + 25))
    x2, y2 = x1 - 30, y1 + 25

    # Drags that must not move it; the left drag after them shows that they
    # did not, even late, since the game takes the presses in their order.
    asked = moves()
    strip = screen.at(window, "game", "titleStrip")
    drag(3, strip, (50, 50))
    drag(1, screen.at(window, "game", "log"), (50, 50))
    # A left press on the strip while the right button is held is no drag
    # either, though the window manager would take it as one if handed it.
    s.run(["xdotool", "mousemove", str(strip[0]), str(strip[1]), "mousedown", "3", "mousedown", "1"])
    for i in range(1, 6):
        s.run(["xdotool", "mousemove", str(strip[0] + 10 * i), str(strip[1] + 10 * i)])
    s.run(["xdotool", "mouseup", "1", "mouseup", "3"])
    check(moves() == asked, "a right drag, a left press with the right held or a drag on the log asked for a move")
    drag(1, strip, (40, -20), (x2 + 40, y2 - 20))
    x.screenshot(s, "game-dragged")

    # About: a dialog of the game window, off the task bar, above the game
    # window when the game window is clicked (and has become the active one):
    # on its logo, off About, which opens in the middle of the screen.
    screen.click(*screen.at(window, "game", "aboutButton"))
    about = s.wait_for(lambda: screen.find("about"), "no About window")
    check(screen.transient_for(about) == window, "About is not transient for the game window")
    check("_NET_WM_STATE_SKIP_TASKBAR" in screen.state(about), "About on the task bar")
    s.wait_for(lambda: screen.active() == about, "About is not the active window")
    screen.click(*screen.at(window, "game", "logo"))
    s.wait_for(lambda: screen.active() == window, "a click on the game window did not activate it")
    check(screen.above(about, window), f"a click on the game window hid About: {screen.stacking()}")

    # New game: About stays open, over the new game window, which has the
    # keyboard focus.
    screen.click(*screen.at(window, "game", "newGameButton"))
    new_game = s.wait_for(lambda: (lambda w: w if w and w != window else None)(screen.find("game")),
                          "no new game window")
    s.wait_for(lambda: screen.transient_for(about) == new_game, "About did not follow the new game window")
    s.wait_for(lambda: screen.focus() == new_game, "the new game window has no keyboard focus")
    check(screen.find("about") == about, "About did not stay open")
    check(screen.above(about, new_game), f"the new game window hid About: {screen.stacking()}")
    screen.click(*screen.at(new_game, "game", "logo"))
    s.wait_for(lambda: screen.active() == new_game, "a click on the new game window did not activate it")
    check(screen.above(about, new_game), f"a click on the new game window hid About: {screen.stacking()}")
    x.screenshot(s, "about-over-new-game")

    # In the sanitizer build a report ends the game on the spot: it must
    # still be running, and must have reported nothing.
    check(game.process.alive(), "the game ended: " + game.written())

    # A second start, with the game covered by another window, brings the
    # game window to the front with the focus and ends; no second game
    # opens. A launcher's start comes with a startup id; the game reports
    # that start done: exactly one message, "remove", not a start begun anew.
    s.spawn("cover", ["xmessage", "-geometry", "900x700+0+0", "cover"])
    cover = s.wait_for(lambda: (s.run(["xdotool", "search", "--onlyvisible", "--name", "^xmessage$"]).stdout.split()
                                or [None])[0], "no covering window")
    s.run(["xdotool", "windowactivate", "--sync", cover])
    s.wait_for(lambda: screen.active() == int(cover), "the cover did not take the focus")
    listener = s.spawn("startup", ["/usr/bin/python3", os.path.join(HERE, "startup_messages.py")])
    messages = lambda: open(listener.log, errors="replace").read().splitlines()
    s.wait_for(lambda: "ready" in messages(), "no listener for startup messages")
    env = {k: v for k, v in dict(s.env, **player_locale(s), DESKTOP_STARTUP_ID=LAUNCHER_ID).items() if v is not None}
    second = s.run([args.game], env=env)
    check(second.returncode == 0, f"the second start failed ({second.returncode}): {second.stderr}")
    s.wait_for(lambda: screen.active() == new_game, "the game window is not active after the second start")
    games = s.run(["xdotool", "search", "--onlyvisible", "--name", f"^{layout['game']['title']}$"]).stdout.split()
    check(len(games) == 1, "a second game window opened")
    s.wait_for(lambda: len(messages()) >= 2, "the launcher's start was not reported done")
    check(messages()[1:] == [f'remove: ID="{LAUNCHER_ID}"'],
          f"the launcher's start was not reported done as such: {messages()[1:]}")
    x.screenshot(s, "game-after-second-start")

    # Alt+F4 on the game window, with About open, is Exit: both windows
    # close and the program ends. The window manager closes the window it
    # holds active; the keyboard focus follows its choice.
    check(screen.find("about"), "no About window before Alt+F4")
    s.run(["xdotool", "windowactivate", "--sync", str(new_game)])
    s.wait_for(lambda: screen.active() == new_game, "the game window is not active for Alt+F4")
    s.wait_for(lambda: screen.focus() == new_game, "the game window has no keyboard focus for Alt+F4")
    keys(s, "alt+F4")
    # The sanitizer build checks for leaks at the end, which takes its time.
    status = game.ended(timeout=60)
    check(status == 0, f"the game ended with status {status}: {game.written()}")
    game.nothing_written()
    print("Alt+F4 ended the game")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--logs")
    parser.add_argument("game")
    parser.add_argument("layout")
    args = parser.parse_args()
    run(lambda s: scenario(s, args), logs=args.logs)
