"""The session library of the real-program tests: one class per piece of a
desktop session (core.Piece), each started with its own log, ready on an
event, and ended with the test; and one way to report (report).

    from session import run, check, fail, skip
    from session.x11 import XServer, WindowManager

    def play(s):
        s.start(XServer())
        ...
    run(play, logs="build/.../logs/name")
"""
import sys

# The tests' helpers are read without leaving compiled copies in the source
# tree.
sys.dont_write_bytecode = True

from .report import check, fail, skip, Ended, SKIPPED  # noqa: E402,F401
from .core import Session, Piece, Process, run, TIMEOUT  # noqa: E402,F401
