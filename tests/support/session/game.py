"""The game itself, as the player starts it."""
import subprocess

from . import report
from .core import Piece, TIMEOUT


class Game(Piece):
    """The real program, its standard error kept in the logs (game.stderr),
    its standard output dropped. platform: Qt's ("xcb", "wayland"), if not
    the session's; env: more of its environment (a locale); arguments: its
    command line's."""

    def __init__(self, program, platform=None, env=None, arguments=(), name="game"):
        self.program, self.platform, self.more = program, platform, env or {}
        self.arguments, self.name = list(arguments), name

    def start(self, session):
        env = dict(session.env, **self.more)
        if self.platform:
            env["QT_QPA_PLATFORM"] = self.platform
        self.stderr = session.log(self.name + ".stderr")
        self.process = session.spawn(self.name, [self.program] + self.arguments, env=env,
                                     stdout=subprocess.DEVNULL, stderr=open(self.stderr, "wb"),
                                     log=self.stderr)
        self.processes = [self.process]

    def written(self):
        """What it wrote to its standard error so far."""
        with open(self.stderr, encoding="utf-8", errors="replace") as f:
            return f.read()

    def nothing_written(self):
        """The check that its standard error stayed empty."""
        written = self.written().strip()
        return report.check(not written, "the game wrote to its standard error:\n" + written)

    def ended(self, timeout=TIMEOUT):
        """Its exit status once it has ended; fails when it does not."""
        try:
            return self.process.popen.wait(timeout)
        except subprocess.TimeoutExpired:
            report.fail("the game did not end")
