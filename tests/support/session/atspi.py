"""The game's objects as a screen reader sees them, over the session's
accessibility bus (pyatspi, in Debian's own Python): found by their roles
and accessible names, as the layout file gives them (facts.Layout), and the
events they send."""
import os

from .core import TIMEOUT, wait_for, wait_or_none


class Reader:
    """The game's tree and the events heard from it. Events are heard only
    while the reader waits (wait, settle), as a screen reader's main loop
    turns."""

    def __init__(self, session, layout, events=()):
        # pyatspi finds the buses through the environment as it is imported.
        os.environ.update({k: v for k, v in session.env.items()
                           if k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY")})
        import pyatspi
        from gi.repository import GLib

        self.pyatspi = pyatspi
        Role = pyatspi.Atspi.Role
        self._roles = {int(getattr(Role, name)): name.lower().replace("_", " ")
                       for name in dir(Role) if name.isupper()}
        self.layout = layout
        self.context = GLib.MainContext.default()
        self.heard = []  # (event type, source role, source name, detail1, detail2, text)
        for kind in events:
            pyatspi.Registry.registerEventListener(self._hear, kind)
        self.text = ""  # the log's text at the last look (added)
        self._log = self._focused = None

    def role(self, accessible):
        """Its role by the name of its constant ("push button" for
        Atspi.Role.PUSH_BUTTON): the names AT-SPI gives changed in 2.56
        ("button")."""
        return self._roles[int(accessible.getRole())]

    def _hear(self, event):
        source = event.source
        text = event.any_data if isinstance(event.any_data, str) else None
        self.heard.append((event.type, self.role(source), source.name, event.detail1,
                           event.detail2, text))

    def _turn(self):
        while self.context.iteration(False):
            pass

    def wait_for(self, condition, what, timeout=TIMEOUT):
        """Hears events until condition() returns something true, and
        returns it; fails with WHAT after the timeout."""
        return wait_for(lambda: self._turn() or condition(), what, timeout)

    def wait_or_none(self, condition, timeout=TIMEOUT):
        """The same, or None after the timeout."""
        return wait_or_none(lambda: self._turn() or condition(), timeout)

    # The tree.

    def application(self):
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == self.layout["application"]:
                return app
        return None

    def windows(self):
        """The game's windows."""
        app = self.application()
        return [w for w in app if w is not None] if app is not None else []

    def window(self, name):
        """The game's window of that name (the game window's is the
        application's), or None."""
        return next((w for w in self.windows() if w.name == name), None)

    def game_window(self):
        title, log = self.layout["game"]["title"], self.layout.name("log")
        return next((w for w in self.windows() if w.name == title and any(c.name == log for c in w)), None)

    def descendant(self, predicate, within=None):
        """The first object of the game's windows (or of the one given) that
        the predicate takes, or None."""
        for window in [within] if within is not None else self.windows():
            found = self.pyatspi.utils.findDescendant(window, predicate)
            if found is not None:
                return found
        return None

    def all(self, predicate, within):
        return self.pyatspi.utils.findAllDescendants(within, predicate)

    def named(self, role, name, within=None):
        """The object of that role (as AT-SPI names it: "push button") and
        accessible name."""
        return self.descendant(lambda a: self.role(a) == role and a.name == name, within)

    def labels(self, accessible):
        """The names of the labels that label the object."""
        return [relation.getTarget(i).name for relation in accessible.getRelationSet()
                if relation.getRelationType() == self.pyatspi.RELATION_LABELLED_BY
                for i in range(relation.getNTargets())]

    def field(self, name, within=None):
        """A selector's text field, which only its label names (a reader
        says the name of a nameless field whose text is empty)."""
        return self.descendant(lambda a: self.role(a) == "text" and not a.name
                               and name in self.labels(a), within)

    def showing(self, accessible):
        return accessible.getState().contains(self.pyatspi.STATE_SHOWING)

    def has_state(self, accessible, state):
        return accessible.getState().contains(state)

    @staticmethod
    def text_of(accessible):
        return accessible.queryText().getText(0, -1)

    # The game's own objects.

    def log(self):
        """The log (found once: it lasts as long as the game window)."""
        try:
            if self._log is not None and self._log.name == self.layout.name("log"):
                return self._log
        except Exception:  # gone with its window
            pass
        self._log = self.named("text", self.layout.name("log"))
        return self._log

    def log_text(self):
        log = self.log()
        return self.text_of(log) if log is not None else ""

    def added(self):
        """What was added to the log since the last call (all of it after a
        new game)."""
        now = self.log_text()
        new = now[len(self.text):] if now.startswith(self.text) else now
        self.text = now
        return new

    def focused_text(self):
        """The text of the focused text field, or None."""
        focused = self.pyatspi.STATE_FOCUSED
        try:
            if self._focused is not None and self._focused.getState().contains(focused):
                return self.text_of(self._focused)
        except Exception:  # gone with its window
            pass
        self._focused = self.descendant(lambda a: self.role(a) == "text"
                                        and a.getState().contains(focused))
        return self.text_of(self._focused) if self._focused is not None else None

    def place(self):
        """The place caption's text."""
        described = self.layout.hint("placeCaption")
        label = self.descendant(lambda a: self.role(a) == "label" and a.description == described)
        return label.name if label is not None else ""

    def about_labels(self):
        """The texts of the About window's labels."""
        window = self.window(self.layout["about"]["title"])
        if window is None:
            return []
        return [self.text_of(a) if "Text" in a.get_interfaces() else a.name
                for a in self.all(lambda a: self.role(a) == "label", window)]
