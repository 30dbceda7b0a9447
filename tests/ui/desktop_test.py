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
brought forward in place with the keyboard by «об игре»; a second start from
a launcher brings the game window forward with the focus, and one without a
token leaves the player at most one click away from it; Alt+F4 ends the
program with 0; nothing on its standard error. Prints what each compositor
did where it may choose.

Usage: desktop_test.py gnome|kwin wayland|x11 GAME LAYOUT LOGS
  LAYOUT  the windows' layout file of the build; LOGS  where the logs go
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "support") if os.path.isdir(os.path.join(HERE, "support"))
                else os.path.join(HERE, "..", "support"))
import isolation  # noqa: E402
from scenario import Failure, Run, Skip  # noqa: E402

SUPPORT = os.path.dirname(os.path.abspath(isolation.__file__))
SCREEN = (1280, 800)
LAUNCHER = (1000, 700)


def main(argv):
    desktop_name, client, game, layout_file, logs = argv[1:]
    work = isolation.enter(__file__, argv, logs, files=[game, layout_file, SUPPORT,
                                                         os.path.join(HERE, "..", "..", "packaging")])
    import desktops
    with open(layout_file) as f:
        layout = json.load(f)
    desktop_class = {"gnome": desktops.GnomeShell, "kwin": desktops.KWin}[desktop_name]
    with Run(work, game, layout, client) as run:
        try:
            run.desktop = desktop_class(run.session, SCREEN, x11=client == "x11")
            run.desktop.start()
            print(f"{run.desktop.name} up, the game as a {client} client", flush=True)
            play(run)
        except Skip as skip:
            return run.skip(skip)
        except Failure as failure:
            return run.fail(failure)
    return run.passed()


def play(run):
    desktop, layout = run.desktop, run.layout
    game_window, about_window = run.start_game()
    gx, gy = game_window["x"], game_window["y"]

    # About: on top, over the game window. mutter 43 centres only dialogs
    # over their parent, and a Wayland client cannot make a modeless window
    # one (xdg-dialog comes with mutter 46): there it goes by mutter's first
    # fit, beside the game window, and the test says so.
    run.press("cmdAbout")
    about = run.until(lambda: f"no About window: {desktop.windows()}", lambda: run.find("about"))
    about = run.until(lambda: f"About did not come on top with the focus: {desktop.windows()}",
                      lambda: run.find("about", top=True, focused=True))
    game_size, about_size = layout["game"]["size"], layout["about"]["size"]
    over = (gx <= about["x"] and about["x"] + about_size[0] <= gx + game_size[0]
            and gy <= about["y"] and about["y"] + about_size[1] <= gy + game_size[1])
    if not run.inside(about):
        run.fault(f"About is not inside the screen: {about}")
    elif over:
        run.note("About opened over the game window")
    elif desktop.name == "GNOME Shell" and run.client == "wayland":
        run.note(f"About opened beside the game window (at {about['x']},{about['y']}), by mutter's first fit")
    else:
        run.fault(f"About did not open over the game window at {gx},{gy}: {about}")

    # Both windows move by a drag on their title strips, exactly.
    run.drag("about", "picTitlebar", -50, 30)
    run.drag("game", "picTitlebar", 60, 40)
    about, game_window = run.find("about"), run.find("game")

    # A click on the game window leaves About above it; «об игре» brings it
    # forward where it was, with the keyboard.
    run.press("txtGame")
    run.until("a click on the log did not focus the game window", lambda: run.find("game", focused=True))
    if not run.find("about", top=True):
        raise Failure(f"a click on the game window hid About: {desktop.windows()}")
    run.press("cmdAbout")
    run.until(lambda: f"About is not in front with the keyboard after «об игре»: {desktop.windows()}",
              lambda: run.find("about", top=True, focused=True))
    moved = run.find("about")
    if (moved["x"], moved["y"]) != (about["x"], about["y"]):
        run.fault(f"«об игре» moved About: {about['x']},{about['y']} -> {moved['x']},{moved['y']}")
    if len([w for w in desktop.windows() if w["title"] == layout["about"]["title"]]) != 1:
        raise Failure(f"more than one About: {desktop.windows()}")

    # A second start: from a terminal, without a token or a startup id, the
    # player is at most one click away from the game window; from a launcher
    # (another program's window, which asks the compositor for a token or
    # startup id when clicked) it comes forward with the focus. No second
    # game opens, and the second start ends with 0.
    launcher = run.launcher(LAUNCHER)
    # From a terminal first: mutter marks a window as wanting attention only
    # while it is not marked, and keeps the mark once the window has the
    # focus again (Qt 6.4 asks for the focus again at every change of the
    # focused widget), so GNOME Shell tells of it once.
    run.second_start(None)
    game_window = run.find("game")
    if game_window["focused"]:
        run.note("second start without a token: the game window forward with the focus")
    elif way_back := desktop.attention(game_window):
        run.note("second start without a token: " + way_back)
    else:
        run.fault(f"a second start without a token left the game covered: {desktop.windows()}")
    launcher.focus()
    run.second_start(launcher)
    if run.eventually(lambda: run.find("game", focused=True)):
        run.note("a launcher's second start: the game window forward with the focus")
    else:
        run.fault(f"a launcher's second start left the game window without the focus: {desktop.windows()}\n"
                  f"(its environment: {run.second_environment('STARTUP', 'ACTIVATION')})")
    launcher.close()

    # Alt+F4 on the game window is Exit: the program ends with 0, About with it.
    run.press("txtGame")
    run.until("no focus for Alt+F4", lambda: run.find("game", focused=True))
    desktop.keyboard.press("alt+F4")
    run.game_ends()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
