"""Orca, with its default settings in a directory of the session's own and
its debug log in the logs."""
import os
import re
import signal
import subprocess

from . import report
from .core import Piece


def russian_locale(session):
    """The player's Russian locale, built for this session alone (Orca speaks
    its own words in the locale's language); C.UTF-8 where it cannot be."""
    directory = session.path("locale")
    os.makedirs(directory, exist_ok=True)
    built = session.run(["localedef", "-i", "ru_RU", "-f", "UTF-8",
                         os.path.join(directory, "ru_RU.UTF-8")])
    if built.returncode == 0:
        return {"LOCPATH": directory, "LC_ALL": "ru_RU.UTF-8", "LANG": "ru_RU.UTF-8"}
    print("no Russian locale (%s): Orca speaks its own words in English" % built.stderr.strip())
    return {"LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"}


def orca_release():
    """The release of the Orca installed (43 on Debian 12, 48 on Debian 13),
    from its own words: "43.1", or "Orca version 48.1, AT-SPI2 …"."""
    out = subprocess.run(["orca", "--version"], capture_output=True, text=True).stdout
    found = re.search(r"(\d+)\.\d+", out)
    return int(found.group(1)) if found else 0


class Orca(Piece):
    """Orca, ready once it has said something (it greets the player as it
    starts). Skips where it cannot start, and where another Orca of this
    user is in sight (it runs once per user; the session's own PID namespace
    keeps others out of sight, where there is one). env: its environment, if
    not the session's."""

    def __init__(self, listener, env=None):
        self.listener, self.env = listener, env
        self.processes = []  # none until it starts (it may skip before)

    def start(self, session):
        others = subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                                capture_output=True, text=True).stdout.split()
        if others:
            report.skip("Orca already runs for this user (process %s), and runs once per user"
                        % ", ".join(others))
        prefs = session.path("orca")
        os.makedirs(prefs)
        self.debug_log = session.log("orca-debug.out")
        self.process = session.spawn("orca", ["orca", "--user-prefs", prefs,
                                              "--debug-file", self.debug_log], env=self.env)
        self.processes = [self.process]
        session.wait_for(self.listener.new, "Orca said nothing at its start",
                         process=self.process, on_timeout=report.skip)
        self.listener.turn("Orca starts")

    def stopping(self, session):
        # Orca ends at TERM, its debug log written out; its main loop hears
        # the signal at its next wake-up, at the latest within five seconds,
        # and at once when the game's windows go, as they do before Orca is
        # stopped.
        if self.processes:
            self.processes[0].signal(signal.SIGTERM)

    def stop(self, session):
        for process in self.processes:
            process.stop(grace=8)
