#!/usr/bin/python3
"""Runs a command in a desktop session of its own (tests/support/session),
for a test in another language: the pieces named, then the command, whose
status is the test's (77 a skip). The command's output goes to the test's.

Usage: run_in_session.py [--x11] [--window-manager] [--bus] [--accessibility]
                         [--logs DIR] -- COMMAND...
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import session  # noqa: E402
from session import report  # noqa: E402
from session.buses import AccessibilityBus, SessionBus  # noqa: E402
from session.x11 import WindowManager, XServer  # noqa: E402


def main():
    parser = argparse.ArgumentParser(usage=__doc__.split("Usage: ")[1])
    for piece in ("x11", "window-manager", "bus", "accessibility"):
        parser.add_argument("--" + piece, action="store_true")
    parser.add_argument("--logs")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()

    def scenario(s):
        if args.x11:
            s.start(XServer())
        if args.window_manager:
            s.start(WindowManager())
        if args.bus:
            s.start(SessionBus())
        if args.accessibility:
            s.start(AccessibilityBus())
        # The command in the caller's environment and locale, the session's
        # pieces added.
        env = dict(os.environ, **{k: v for k, v in s.env.items() if k not in ("LC_ALL", "PATH")})
        command = s.spawn("command", args.command, env=env, stdout=None, stderr=None)
        s.wait_for(lambda: not command.alive(), "", timeout=float("inf"))
        status = command.popen.returncode
        if status == session.SKIPPED:
            raise report.Ended(status)
        report.check(status == 0, "%s ended with %d" % (args.command[0], status))

    session.run(scenario, logs=args.logs)


if __name__ == "__main__":
    main()
