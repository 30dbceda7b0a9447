#!/usr/bin/env python3
"""The real program as a native Wayland client of a headless sway, driven by
input that goes through the compositor: the virtual pointer and keyboard of
wayland_client, and wtype for Russian text. Checks the splash then the game
window; a command typed in Russian and answered (read from the log over
AT-SPI); About opened, closed by a click, and brought to the front again
after the game window was raised, also after a new game; drags of both
windows by their title strips; a second start with a launcher's activation
token gives the game window the focus and spends the token; Exit, after
which no window is left, the program has ended with 0 and written nothing
to its standard error; and no window was shown late for want of a frame.
Leaves screenshots in its logs.

Usage: wayland_test.py --logs DIR GAME LAYOUT
"""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from session import check, fail, report, run  # noqa: E402
from session.atspi import Reader  # noqa: E402
from session.buses import AccessibilityBus, SessionBus  # noqa: E402
from session.core import read_line  # noqa: E402
from session.play import Play  # noqa: E402
from session.compositors import FILES, Sway  # noqa: E402
from session.facts import Layout  # noqa: E402

SCREEN = (1024, 768)
LAUNCHER = (900, 700)


def scenario(s, args):
    layout = Layout(args.layout)
    s.start(SessionBus())
    s.start(AccessibilityBus())
    desktop = s.start(Sway(SCREEN))
    s.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    play = Play(s, None, desktop, layout, args.game, "wayland")
    try:
        steps(s, play)
    finally:
        if report.failures:
            play.evidence()


def steps(s, play):
    desktop = play.desktop
    play.start_game()
    desktop.screenshot(s.log("game.png"))

    # A command typed through the virtual keyboard into the focused object
    # selector and the next one, pressed with the pointer, answered in the
    # log. The old texts go by BackSpace: a selection would go to the
    # clipboard. A field that tells a reader no text shows its placeholder,
    # which is the selector's name.
    layout = play.layout
    reader = Reader(s, layout)
    entry = "\n" + layout.separator + "\n"  # what begins each answer in the log
    selectors = [layout.name(n) for n in ("objectSelector", "actionSelector")]
    fields = lambda: [reader.text_of(reader.field(n)) for n in selectors]
    before, log_before = reader.wait_or_none(fields), reader.log_text()
    erase = lambda i: ["-k", "End"] + ["-k", "BackSpace"] * len(before[i] or selectors[i])
    typed = s.run(["wtype"] + erase(0) + ["магнит", "-k", "Tab"] + erase(1) + ["включить"])
    check(typed.returncode == 0, f"wtype: {typed.stderr}")
    reader.wait_for(lambda: fields() == ["магнит", "включить"],
                    lambda: f"the typed words did not reach the selectors: {fields()}")
    play.press("executeButton")
    log = reader.wait_for(lambda: (lambda t: t != log_before and t)(reader.log_text()), "the command was not answered")
    added = log[len(log_before):]
    check(log.startswith(log_before) and added.startswith(entry) and added.count(entry) == 1
          and len(added) > len(entry) and "\n" not in added[len(entry):], f"the answer in the log: {added!r}")
    print("answered:", added[len(entry):][:60] + "...")

    # About: opened on top, closed by a click on it.
    play.press("aboutButton")
    play.wait_for(lambda: play.find("about", top=True, focused=True),
                  lambda: f"About did not open in front: {desktop.windows()}")
    play.press("windowOutline", kind="about")
    play.wait_for(lambda: not play.find("about"), "a click did not close About")

    # Opened again, sent behind by a click on the game window, and brought
    # back to the front by «об игре».
    play.press("aboutButton")
    play.wait_for(lambda: play.find("about"), "no About window the second time")
    play.press("scenePicture")
    play.wait_for(lambda: play.find("game", top=True, focused=True),
                  lambda: f"a click did not raise the game window: {desktop.windows()}")
    play.press("aboutButton")
    play.wait_for(lambda: play.find("about", top=True, focused=True), lambda: f"About not shown again: {desktop.windows()}")
    check(len([w for w in desktop.windows() if w["title"] == play.layout["about"]["title"]]) == 1, "more than one About")
    desktop.screenshot(s.log("about.png"))

    # Both windows move by a drag on their title strips, exactly.
    play.drag("about", "titleStrip", -50, 30)
    play.drag("game", "titleStrip", 60, 40)
    desktop.screenshot(s.log("dragged.png"))

    # New game with About open: About stays, and comes to the front over the
    # new game window.
    play.press("newGameButton")
    play.wait_for(lambda: play.find("splash"), "no splash after New game")
    play.wait_for(lambda: play.find("game"), "no game window after New game")
    play.wait_for(lambda: not play.find("splash"), "the splash is still open after New game")
    check(play.find("about"), "About went with the old game")
    play.press("aboutButton")
    play.wait_for(lambda: play.find("about", top=True, focused=True),
                  lambda: f"About over the new game window: {desktop.windows()}")

    # A second start from a launcher, with the activation token that the
    # launcher's window (which has the focus, over the game) got from the
    # compositor, gives the game window the focus and ends; no second game
    # opens. The compositor is told to honour such tokens, and so would
    # honour any token the game found for itself: that the game used the
    # launcher's is shown by the token being spent, when the launcher tries
    # it again.
    desktop.message("-q", "focus_on_window_activation", "focus")
    launcher = s.spawn("launcher", ["/usr/bin/python3", os.path.join(FILES, "wayland_launcher.py"),
                                    str(LAUNCHER[0]), str(LAUNCHER[1]), "launcher"],
                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(s.log("launcher.log"), "ab"))
    play.wait_for(lambda: (lambda w: w and w["top"] and w["focused"])(desktop.find("launcher", LAUNCHER)),
                  lambda: f"the launcher's window is not in front: {desktop.windows()}")
    token = read_line(launcher.popen.stdout).decode().strip() or fail(
        "the compositor gave the launcher no token: " + launcher.log_tail())
    env = {k: v for k, v in dict(s.env, **play.game_env(), XDG_ACTIVATION_TOKEN=token).items() if v is not None}
    second = s.run([play.program], env=env)
    check(second.returncode == 0, f"the second start failed ({second.returncode}): {second.stderr}")
    # sway gives the game window the focus but leaves it stacked where it was.
    play.wait_for(lambda: play.find("game", focused=True),
                  lambda: f"the second start did not give the game window the focus: {desktop.windows()}")
    check(len([w for w in desktop.windows() if w["title"] == play.layout["game"]["title"]]) == 1,
          f"a second game window opened: {desktop.windows()}")
    desktop.screenshot(s.log("second-start.png"))
    launcher.popen.stdin.write(b"again\n")
    launcher.popen.stdin.flush()
    check(read_line(launcher.popen.stdout) == b"asked\n", "the launcher did not try its token again")
    check(play.find("game", focused=True), f"the launcher's token was still unspent after the second start: "
          f"{desktop.windows()}")
    launcher.stop()
    play.wait_for(lambda: not desktop.find("launcher", LAUNCHER), "the launcher's window stayed")

    # Exit: no window left, the program ended with 0, and said nothing.
    play.press("exitButton")
    play.game_ends()
    # Every window answered the compositor's configures with a frame: sway's
    # wait for one (Sway.FRAME_WAIT) never ran out.
    check("timed out" not in "".join(line for line in desktop.said().splitlines() if "Transaction" in line),
          "sway waited in vain for a frame of ours (a window shown %d ms late)" % Sway.FRAME_WAIT)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--logs")
    parser.add_argument("game")
    parser.add_argument("layout")
    args = parser.parse_args()
    run(lambda s: scenario(s, args), logs=args.logs)
