"""The game itself, as the player starts it."""
import subprocess

from . import report
from .core import Piece, TIMEOUT


class Game(Piece):
    """The real program, its standard error kept in the logs (game.stderr),
    its standard output dropped. platform: Qt's ("xcb", "wayland"), if not
    the session's; env: more of its environment (a locale; None takes a
    variable out); arguments: its
    command line's; as_user: run as the test user (beside a compositor that
    runs as that user)."""

    def __init__(self, program, platform=None, env=None, arguments=(), name="game", as_user=False):
        self.program, self.platform, self.more = program, platform, env or {}
        self.arguments, self.name, self.as_user = list(arguments), name, as_user

    def start(self, session):
        self.session = session
        env = {k: v for k, v in dict(session.env, **self.more).items() if v is not None}
        if self.platform:
            env["QT_QPA_PLATFORM"] = self.platform
        self.stderr = session.log(self.name + ".stderr")
        self.process = session.spawn(self.name, [self.program] + self.arguments, env=env,
                                     stdout=subprocess.DEVNULL, stderr=open(self.stderr, "wb"),
                                     log=self.stderr, as_user=self.as_user)
        self.processes = [self.process]

    def written(self):
        """What it wrote to its standard error so far."""
        with open(self.stderr, encoding="utf-8", errors="replace") as f:
            return f.read()

    def nothing_written(self):
        """The check that its standard error stayed empty."""
        written = self.written().strip()
        return report.check(not written, "the game wrote to its standard error:\n" + written)

    def ended(self, timeout=TIMEOUT, what="the game did not end"):
        """Its exit status once it has ended; fails with WHAT (a message, or
        a function that makes one) when it does not."""
        self.session.wait_for(lambda: not self.process.alive(), what, timeout)
        return self.process.popen.returncode
