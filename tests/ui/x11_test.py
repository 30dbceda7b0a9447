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

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
from session import check, run  # noqa: E402
from session.buses import SessionBus  # noqa: E402
from session.play import Play, player_locale  # noqa: E402
from session.compositors import Openbox  # noqa: E402

LAUNCHER_ID = "launcher-1_TIME0"


def scenario(s, args):
    with open(args.layout) as f:
        layout = json.load(f)
    s.start(SessionBus())  # the game takes its name there, and meets no other test's
    desktop = s.start(Openbox())
    play = Play(s, None, desktop, layout, args.game, "x11")
    # The splash first, the game window about two seconds after the start.
    window = play.start_game()
    check("_NET_WM_STATE_SKIP_TASKBAR" in window["state"], "on the task bar")
    check("_NET_WM_STATE_SKIP_PAGER" in window["state"], "in the pager")
    desktop.screenshot(s.log("game.png"))

    print(f"at {window['x']},{window['y']}")
    play.drag("game", "titleStrip", 60, 40)
    play.drag("game", "stripTitle", -30, 25)  # the title text on the strip

    # Drags that must not move it; the left drag after them shows that they
    # did not, even late, since the game takes the presses in their order.
    # A left press on the strip while the right button is held is no drag
    # either, though the window manager would take it as one if handed it.
    asked = desktop.move_requests()
    play.drag("game", "titleStrip", 50, 50, button="right", moves=False)
    play.drag("game", "log", 50, 50, moves=False)
    play.drag("game", "titleStrip", 50, 50, holding="right", moves=False)
    check(desktop.move_requests() == asked,
          "a right drag, a left press with the right held or a drag on the log asked for a move")
    play.drag("game", "titleStrip", 40, -20)
    desktop.screenshot(s.log("game-dragged.png"))

    # About: a dialog of the game window, off the task bar, above the game
    # window when the game window is clicked (and has become the active one):
    # on its logo, off About, which opens in the middle of the screen.
    window = play.find("game")
    play.press("aboutButton")
    about = play.wait_for(lambda: play.find("about"), "no About window")
    check(about["transient_for"] == window["id"], "About is not transient for the game window")
    check("_NET_WM_STATE_SKIP_TASKBAR" in about["state"], "About on the task bar")
    active = lambda kind: (lambda w: w and w["active"] and w)(play.find(kind))
    play.wait_for(lambda: active("about"), "About is not the active window")
    play.press("logo")
    play.wait_for(lambda: active("game"), "a click on the game window did not activate it")
    above = lambda: play.find("about")["top"]
    check(above(), f"a click on the game window hid About: {desktop.windows()}")

    # New game: About stays open, over the new game window, which has the
    # keyboard focus.
    play.press("newGameButton")
    new_game = play.wait_for(lambda: (lambda w: w if w and w["id"] != window["id"] else None)(play.find("game")),
                             "no new game window")
    play.wait_for(lambda: play.find("about")["transient_for"] == new_game["id"],
                  "About did not follow the new game window")
    play.wait_for(lambda: play.find("game", focused=True), "the new game window has no keyboard focus")
    check(play.find("about")["id"] == about["id"], "About did not stay open")
    check(above(), f"the new game window hid About: {desktop.windows()}")
    play.press("logo")
    play.wait_for(lambda: active("game"), "a click on the new game window did not activate it")
    check(above(), f"a click on the new game window hid About: {desktop.windows()}")
    desktop.screenshot(s.log("about-over-new-game.png"))

    # In the sanitizer build a report ends the game on the spot: it must
    # still be running, and must have reported nothing.
    check(play.game.process.alive(), "the game ended: " + play.game.written())

    # A second start, with the game covered by another window, brings the
    # game window to the front with the focus and ends; no second game
    # opens. A launcher's start comes with a startup id; the game reports
    # that start done: exactly one message, "remove", not a start begun anew.
    s.spawn("cover", ["xmessage", "-geometry", "900x700+0+0", "cover"])
    cover = play.wait_for(lambda: desktop.find("xmessage"), "no covering window")
    desktop.activate(cover)
    play.wait_for(lambda: (lambda w: w and w["active"])(desktop.find("xmessage")), "the cover did not take the focus")
    listener = s.spawn("startup", ["/usr/bin/python3", os.path.join(HERE, "startup_messages.py")])
    messages = lambda: open(listener.log, errors="replace").read().splitlines()
    play.wait_for(lambda: "ready" in messages(), "no listener for startup messages")
    env = {k: v for k, v in dict(s.env, **player_locale(s), DESKTOP_STARTUP_ID=LAUNCHER_ID).items() if v is not None}
    second = s.run([args.game], env=env)
    check(second.returncode == 0, f"the second start failed ({second.returncode}): {second.stderr}")
    play.wait_for(lambda: (lambda w: w and w["id"] == new_game["id"])(active("game")),
                  "the game window is not active after the second start")
    games = [w for w in desktop.windows() if w["title"] == layout["game"]["title"]]
    check(len(games) == 1, "a second game window opened")
    play.wait_for(lambda: len(messages()) >= 2, "the launcher's start was not reported done")
    check(messages()[1:] == [f'remove: ID="{LAUNCHER_ID}"'],
          f"the launcher's start was not reported done as such: {messages()[1:]}")
    desktop.screenshot(s.log("game-after-second-start.png"))

    # Alt+F4 on the game window, with About open, is Exit: both windows
    # close and the program ends. The window manager closes the window it
    # holds active; the keyboard focus follows its choice.
    check(play.find("about"), "no About window before Alt+F4")
    desktop.activate(play.find("game"))
    play.wait_for(lambda: active("game"), "the game window is not active for Alt+F4")
    play.wait_for(lambda: play.find("game", focused=True), "the game window has no keyboard focus for Alt+F4")
    desktop.keyboard.press("alt+F4")
    play.game_ends()
    print("Alt+F4 ended the game")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--logs")
    parser.add_argument("game")
    parser.add_argument("layout")
    args = parser.parse_args()
    run(lambda s: scenario(s, args), logs=args.logs)
