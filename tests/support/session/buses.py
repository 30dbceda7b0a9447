"""The session bus of the test's own and the accessibility bus beside it."""
import os

from . import report
from .core import Piece, read_line


class SessionBus(Piece):
    """dbus-daemon for this session alone, ready once it has told its
    address; DBUS_SESSION_BUS_ADDRESS set in the session's environment. The
    settings that programs write through it (dconf) land in the session's
    own home. A configuration file may be given instead of the standard
    session bus's."""

    def __init__(self, config=None, as_user=False):
        self.config, self.as_user = config, as_user

    def start(self, session):
        read, write = os.pipe()
        kind = ["--config-file=" + self.config] if self.config else ["--session"]
        # Its socket in the session's runtime directory, which goes with the
        # session, rather than in /tmp (the standard configuration's), where
        # a daemon killed outright (a test ended by its timeout) leaves it.
        where = "--address=unix:dir=" + session.env["XDG_RUNTIME_DIR"]
        self.process = session.spawn("dbus-daemon", ["dbus-daemon", "--nofork", "--print-address=%d" % write,
                                                     where] + kind, pass_fds=(write,), as_user=self.as_user)
        self.processes = [self.process]
        os.close(write)
        with os.fdopen(read, "rb") as told:
            self.address = read_line(told).decode().strip()
        if not self.address:
            report.fail("dbus-daemon did not start: " + self.process.log_tail())
        session.env["DBUS_SESSION_BUS_ADDRESS"] = self.address


def set_setting(session, schema, key, value):
    """A desktop setting (gsettings, into the session's own dconf)."""
    done = session.run(["gsettings", "set", schema, key, value])
    if done.returncode != 0:
        report.fail("gsettings set %s %s: %s" % (schema, key, done.stderr.strip()))


class AccessibilityBus(Piece):
    """AT-SPI's bus: the launcher owns org.a11y.Bus on the session bus and
    answers with the accessibility bus's address once that bus runs. With
    screen_reader, the desktop's setting that a screen reader is in use is
    set first: the bus then tells applications so, and Orca stays on while
    it is set."""

    def __init__(self, screen_reader=False):
        self.screen_reader = screen_reader

    def start(self, session):
        if self.screen_reader:
            set_setting(session, "org.gnome.desktop.a11y.applications", "screen-reader-enabled", "true")
        self.process = session.spawn("at-spi-bus-launcher",
                                     ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        self.processes = [self.process]

        def answers():
            reply = session.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"]).stdout
            return 'string "unix:' in reply

        session.wait_for(answers, "the accessibility bus did not start", process=self.process)
