#!/usr/bin/env python3
"""The real program on the two desktops most players use, GNOME Shell and
KWin, started headless by the test, the game as a native Wayland client or as
an X11 client of the compositor's Xwayland. Input goes through the
compositor's own interfaces, and the windows' places, stacking, focus and
titles are read from the compositor itself.

Checks: the splash, then the game window titled exactly "Vintobolt", both
inside the screen; About opened over the game window (beside it under GNOME
Shell on Wayland, which is told); drags of both windows by their title
strips, to the pixel; About above the game window after a click on it, and
brought forward in place with the keyboard by «об игре»; a second start
without a token leaves the player at most one click away from the game
window, and one from a launcher brings it forward with the focus; no second
game window; Alt+F4 ends the program with 0; nothing on its standard error.
Prints what each compositor did where it may choose.

Usage: desktop_test.py --logs DIR gnome|kwin wayland|x11 GAME LAYOUT
  LAYOUT: the windows' layout file that the build writes
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from session import report, run  # noqa: E402
from session.play import Launcher, Play  # noqa: E402
from session.compositors import GnomeShell, KWin, TestUser  # noqa: E402

ENTRY = os.path.join(HERE, "..", "..", "packaging", "vintobolt.desktop.in")
SCREEN = (1280, 800)
LAUNCHER = (1000, 700)


def scenario(s, args):
    with open(args.layout) as f:
        layout = json.load(f)
    user = s.start(TestUser())
    desktop = s.start({"gnome": GnomeShell, "kwin": KWin}[args.desktop](user, SCREEN, x11=args.client == "x11"))
    print(f"{desktop.name} up, the game as a {args.client} client", flush=True)
    play = Play(s, user, desktop, layout, args.game, args.client, ENTRY)
    try:
        steps(play)
    finally:
        if report.failures:
            play.evidence()


def steps(play):
    desktop, layout = play.desktop, play.layout
    game_window = play.start_game()
    gx, gy = game_window["x"], game_window["y"]

    # About: on top with the focus, over the game window. mutter 43 centres
    # only dialogs over their parent, and a Wayland client cannot make a
    # modeless window one (xdg-dialog comes with mutter 46): there it goes
    # by mutter's first fit, beside the game window, and the test says so.
    play.press("aboutButton")
    about = play.wait_for(lambda: play.find("about", top=True, focused=True),
                          lambda: f"About did not open on top with the focus: {desktop.windows()}")
    (gw, gh), (aw, ah) = layout["game"]["size"], layout["about"]["size"]
    over = gx <= about["x"] and about["x"] + aw <= gx + gw and gy <= about["y"] and about["y"] + ah <= gy + gh
    if not play.inside(about):
        play.fault(f"About is not inside the screen: {about}")
    elif over:
        play.note("About opened over the game window")
    elif desktop.name == "GNOME Shell" and play.client == "wayland":
        play.note(f"About opened beside the game window (at {about['x']},{about['y']}), by mutter's first fit")
    else:
        play.fault(f"About did not open over the game window at {gx},{gy}: {about}")

    # Both windows move by a drag on their title strips, exactly.
    play.drag("about", "titleStrip", -50, 30)
    play.drag("game", "titleStrip", 60, 40)
    about = play.find("about")

    # A click on the game window leaves About above it; «об игре» brings it
    # forward where it was, with the keyboard, at its press.
    play.press("log")
    play.wait_for(lambda: play.find("game", focused=True), "a click on the log did not focus the game window")
    report.check(play.find("about", top=True), f"a click on the game window hid About: {desktop.windows()}")
    play.hold("aboutButton", lambda: play.find("about", top=True, focused=True))
    play.wait_for(lambda: play.find("about", top=True, focused=True),
                  lambda: f"About is not in front with the keyboard after a press of aboutButton: {desktop.windows()}")
    moved = play.find("about")
    report.check((moved["x"], moved["y"]) == (about["x"], about["y"]),
                 f"aboutButton moved About: {about['x']},{about['y']} -> {moved['x']},{moved['y']}")
    report.check(len([w for w in desktop.windows() if w["title"] == layout["about"]["title"]]) == 1,
                 f"more than one About: {desktop.windows()}")

    # A second start: from a terminal, without a token or a startup id, the
    # player is at most one click away from the game window; from a launcher
    # (another program's window, which asks the compositor for a token or
    # startup id when clicked) it comes forward with the focus. No second
    # game opens, and the second start ends with 0.
    launcher = Launcher(play, LAUNCHER)
    launcher.focus()
    # From a terminal first: mutter marks a window as wanting attention only
    # while it is not marked, and keeps the mark once the window has the
    # focus again (Qt 6.4 asks for the focus again at every change of the
    # focused widget), so GNOME Shell tells of it once.
    play.second_start()
    game_window = play.find("game")
    if game_window["focused"]:
        play.note("second start without a token: the game window forward with the focus")
    elif way_back := desktop.attention(game_window):
        play.note("second start without a token: " + way_back)
    else:
        play.fault(f"a second start without a token left the game covered: {desktop.windows()}")
    play.second_start(launcher)
    if play.wait_or_none(lambda: play.find("game", focused=True)):
        play.note("a launcher's second start: the game window forward with the focus")
    else:
        play.fault(f"a launcher's second start left the game window without the focus: {desktop.windows()}\n"
                   f"(its environment: {play.second_environment('STARTUP', 'ACTIVATION')})")
    launcher.close()

    # Alt+F4 on the game window is Exit: the program ends with 0, About with it.
    play.press("log")
    play.wait_for(lambda: play.find("game", focused=True), "no focus for Alt+F4")
    desktop.keyboard.press("alt+F4")
    play.game_ends()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--logs")
    parser.add_argument("desktop", choices=("gnome", "kwin"))
    parser.add_argument("client", choices=("wayland", "x11"))
    parser.add_argument("game")
    parser.add_argument("layout")
    args = parser.parse_args()
    run(lambda s: scenario(s, args), logs=args.logs)
