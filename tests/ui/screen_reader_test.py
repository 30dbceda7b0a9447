#!/usr/bin/python3
"""The real program as a screen reader's user meets it: over AT-SPI alone.

Runs in an X server, session bus and accessibility bus of its own (which
tests/support/session.sh starts), runs the game with accessibility on, and
plays the winning game through the accessibility tree only: the words are typed into the selectors' text fields through their
editable-text interface (each one first found in the selector's list), the
buttons are pressed through their actions, and every answer is read from the
log's text-insertion events, as a reader would speak it. Checks the controls'
names, that each answer arrives as one insertion of exactly the new entry at
the end of the log, that the place is announced after Go, the victory, and
that Exit ends the program with nothing on its standard error.

Usage: session.sh --x11 --bus --accessibility -- screen_reader_test.py path/to/vintobolt
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

# The helpers the Python tests share, read without leaving compiled copies in
# the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import processes  # noqa: E402

# The winning game, as in the core's walkthrough test: a place to go to, or an
# object, an action and the number of log entries the answer makes.
WINNING_GAME = [
    ("гостиная",),
    ("заяц с барабаном", "включить", 1),
    ("библиотека",),
    ("сундук", "открыть", 1),
    ("баня",),
    ("рычаг", "нажать", 1),
    ("бассейн", "помыться", 1),
    ("одежда", "постирать", 1),
    ("вентилятор", "включить", 1),
    ("винный погреб",),
    ("бочка", "открыть", 1),
    ("кухня",),
    ("рычаг", "нажать", 1),
    ("вино", "попить", 1),
    ("булка", "съесть", 1),
    ("мастерская",),
    ("магнит", "включить", 1),
    ("пульт", "нажать", 2),  # the fall into the Cellar
    ("рычаг", "нажать", 1),  # the plug: the Tunnel opens
]

# The log shows the game's CR LF as one line break; an insertion event carries
# the text as Qt's document holds it, each break a paragraph separator, and the
# log's text interface gives it back as LF.
BREAK = "\u2029"
ENTRY_START = BREAK + "-" * 19 + BREAK
VICTORY_BANNER = BREAK * 2 + "-" * 19 + "[!игра пройдена!]" + "-" * 19 + BREAK
VICTORY_STORY_LINES = 12
BUTTONS = ["выполнить", "идти", "заново", "об игре", "выход"]
SELECTORS = ["объект", "действие", "место"]
PICTURE_HOLDERS = 11
TIMEOUT = 20  # seconds for any one answer; the sanitizer build is slow

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL:", message, file=sys.stderr)
    return condition


def fail(message):
    print("FAIL:", message, file=sys.stderr)
    sys.exit(1)


class Desktop:
    """The X server, the session bus and the accessibility bus of this test
    alone, so that it runs beside any other: tests/support/session.sh starts
    them and runs the test in them. The game is started in the locale the
    test was started in, which session.sh hands on."""

    def __init__(self):
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "SESSION_PLAYER_LOCALE"):
            if name not in os.environ:
                fail("no %s: run under tests/support/session.sh --x11 --bus --accessibility" % name)
        self.work = tempfile.mkdtemp(prefix="vintobolt-atspi-")
        self.processes = []

    @staticmethod
    def player_environment():
        env = {name: value for name, value in os.environ.items()
               if name not in ("LANG", "LANGUAGE") and not name.startswith("LC_")}
        for line in os.environ["SESSION_PLAYER_LOCALE"].splitlines():
            name, _, value = line.partition("=")
            env[name] = value
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        return env

    def close(self):
        processes.end_all(self.processes)
        shutil.rmtree(self.work, ignore_errors=True)


class Reader:
    """A screen reader's view of the game: its tree, and the events heard."""

    def __init__(self, pyatspi):
        from gi.repository import GLib

        self.pyatspi = pyatspi
        self.context = GLib.MainContext.default()
        self.heard = []  # (event type, source role, source name, offset, length, text)
        for kind in ("object:text-changed:insert", "object:property-change:accessible-name"):
            pyatspi.Registry.registerEventListener(self.hear, kind)

    def hear(self, event):
        source = event.source
        text = event.any_data if isinstance(event.any_data, str) else None
        self.heard.append((event.type, source.getRoleName(), source.name, event.detail1,
                           event.detail2, text))

    def pump(self, seconds=0.0):
        end = time.monotonic() + seconds
        while True:
            while self.context.iteration(False):
                pass
            if time.monotonic() >= end:
                return
            time.sleep(0.01)

    def wait(self, condition, seconds=TIMEOUT):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.pump()
            result = condition()
            if result:
                return result
            time.sleep(0.02)
        return None

    def application(self):
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Vintobolt":
                return app
        return None

    def insertions(self, log_name="журнал игры"):
        return [h for h in self.heard
                if h[0].startswith("object:text-changed:insert") and h[2] == log_name]


def main(game):
    desktop = Desktop()
    try:
        play(desktop, game)
    finally:
        desktop.close()
    if failures:
        sys.exit(1)
    print("the winning game played over AT-SPI")


def play(desktop, game):
    import pyatspi  # after the buses are set up: it connects on import

    reader = Reader(pyatspi)
    started = time.monotonic()
    errors = open(os.path.join(desktop.work, "game.stderr"), "w+b")
    process = subprocess.Popen([game], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=errors, start_new_session=True, env=desktop.player_environment())
    desktop.processes.append(process)

    def is_game_window(a):
        return a.name == "Vintobolt" and any(c.name == "журнал игры" for c in a)

    app = reader.wait(reader.application)
    if not app:
        fail("the game did not appear on the accessibility bus")
    window = reader.wait(lambda: next((w for w in app if w and is_game_window(w)), None))
    if not window:
        fail("no game window in the accessibility tree")
    print("game window in the tree after %d ms" % ((time.monotonic() - started) * 1000))

    find = lambda test: pyatspi.utils.findDescendant(window, test)
    showing = lambda a: a.getState().contains(pyatspi.STATE_SHOWING)

    # The controls a reader names: the buttons with their press action, the
    # selectors' text fields, the log, the place; the hidden picture holders
    # are not on the screen.
    buttons = {}
    for name in BUTTONS:
        button = find(lambda a, n=name: a.getRoleName() == "push button" and a.name == n)
        if check(button is not None, "no button " + name):
            action = button.queryAction()
            check(action.nActions > 0 and action.getName(0) == "Press",
                  "button %s has no press action" % name)
            check(showing(button), "button %s not showing" % name)
            buttons[name] = button
    def labels(a):
        """The names of the labels that label the object."""
        return [relation.getTarget(i).name for relation in a.getRelationSet()
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                for i in range(relation.getNTargets())]

    # A selector's text field is named by its label alone (a reader says
    # the name of a nameless field whose text is empty).
    fields = {}
    for name in SELECTORS:
        field = find(lambda a, n=name: a.getRoleName() == "text" and not a.name and n in labels(a)
                     and a.parent.getRoleName() == "combo box")
        if check(field is not None, "no selector text field " + name):
            check(showing(field) and field.getState().contains(pyatspi.STATE_EDITABLE),
                  "selector %s not showing or not editable" % name)
            fields[name] = field
    log = find(lambda a: a.getRoleName() == "text" and a.name == "журнал игры")
    if not log:
        fail("no log")
    check(log.getState().contains(pyatspi.STATE_READ_ONLY), "the log is not read-only")
    place = find(lambda a: a.getRoleName() == "label" and a.name == "мастерская")
    check(place is not None and place.description != "",
          "no place label named мастерская, described")
    images = pyatspi.utils.findAllDescendants(window, lambda a: a.getRoleName() == "image")
    hidden = [a for a in images if not showing(a)]
    check(len(hidden) == PICTURE_HOLDERS, "%d hidden pictures, not %d" % (len(hidden), PICTURE_HOLDERS))
    check(all(showing(a) for a in images if a.name in ("картинка места", "логотип игры")),
          "the scene picture or the logo is not showing")
    if failures:
        return

    text = log.queryText()
    known = text.getText(0, -1)  # what the log holds, as its text interface gives it

    def in_list(field, word):
        listing = next((c for c in field.parent if c.getRoleName() == "list"), None)
        return listing is not None and word in [item.name for item in listing]

    def type_into(name, word):
        check(in_list(fields[name], word), "%s is not in the list of %s" % (word, name))
        fields[name].queryEditableText().setTextContents(word)
        got = reader.wait(lambda: fields[name].queryText().getText(0, -1) == word, 5)
        check(got, "%s did not take the text %s" % (name, word))

    def press(name, insertions):
        """Presses a button and returns the answer's insertions, each
        checked to land at the log's end and to be exactly what was added."""
        nonlocal known
        before = len(reader.insertions())
        buttons[name].queryAction().doAction(0)
        if not reader.wait(lambda: len(reader.insertions()) >= before + insertions):
            check(False, "%s: %d insertions heard, not %d" % (name, len(reader.insertions()) - before,
                                                               insertions))
            return []
        reader.pump(0.1)  # anything more would be heard by now
        answer = reader.insertions()[before:]
        check(len(answer) == insertions, "%s: %d insertions, not %d" % (name, len(answer), insertions))
        for _, _, _, offset, length, inserted in answer:
            check(offset == len(known), "inserted at %d, not at the end (%d)" % (offset, len(known)))
            check(length == len(inserted), "insertion of %d characters says %d" % (len(inserted), length))
            known += inserted.replace(BREAK, "\n")
        now = text.getText(0, -1)
        check(now == known, "the log is not its old text and the insertions: ...%r" % now[-200:])
        known = now
        return [inserted for *_, inserted in answer]

    def one_entry(inserted):
        return inserted.startswith(ENTRY_START) and inserted.count(ENTRY_START) == 1

    for step in WINNING_GAME:
        if len(step) == 1:
            (where,) = step
            type_into("место", where)
            heard = len(reader.heard)
            answer = press("идти", 1)
            check(answer and one_entry(answer[0]), "going to %s: not one entry: %r" % (where, answer))
            # The caption is the place; a reader hears its new name.
            names = [h[2] for h in reader.heard[heard:]
                     if h[0].startswith("object:property-change:accessible-name") and h[1] == "label"]
            check(names == [where], "going to %s announced %s" % (where, names))
        else:
            obj, action, entries = step
            type_into("объект", obj)
            type_into("действие", action)
            answer = press("выполнить", entries)
            check(all(one_entry(a) for a in answer), "%s / %s: %r" % (obj, action, answer))
    check(place.name == "туннель", "the walk ends in %s, not in the tunnel" % place.name)

    # The tunnel walked with the bun eaten: the story, then the banner and
    # its one-line message.
    type_into("объект", "туннель")
    type_into("действие", "идти")
    story, banner = (press("выполнить", 2) + ["", ""])[:2]
    check(one_entry(story) and story.count(BREAK) == 2 + VICTORY_STORY_LINES - 1,
          "the victory story: %r" % story)
    check(banner.startswith(VICTORY_BANNER) and BREAK not in banner[len(VICTORY_BANNER):]
          and len(banner) > len(VICTORY_BANNER), "the victory banner: %r" % banner)

    # Exit: the program ends, cleanly and silently.
    buttons["выход"].queryAction().doAction(0)
    try:
        code = process.wait(TIMEOUT)
    except subprocess.TimeoutExpired:
        fail("the game did not end at Exit")
    errors.seek(0)
    said = errors.read().decode(errors="replace")
    check(code == 0, "the game ended with %d" % code)
    check(said == "", "the game wrote to its standard error:\n" + said)
    print("played in %.1f s" % (time.monotonic() - started))


if __name__ == "__main__":
    main(sys.argv[1])
