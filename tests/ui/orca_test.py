#!/usr/bin/python3
"""The game as a blind player meets it: Orca, speaking, and the keyboard alone.

A session of its own (tests/support/session): an X server and openbox, the
session and accessibility buses, a speech server whose only voice writes
down what it is given to say, and Debian's Orca with its default settings,
all in a Russian locale. Plays with real keys and checks what Orca spoke: the
opening story when the game appears, a several-line answer after Execute,
each pick from a list heard once and no selection spoken, the log read with
Where am I, the arrows and Say all, the log's rows in flat review as the
screen shows them, the place and its arrival after Go, About read as a dialog
and closed with Escape, the cue of a new game, and a loss; and the help a
blind player has besides: the short cue after a Go that matches nothing, F2
for the newest answer again and F3 for its start in the log, each control's
hint heard no more than once in a game, no bracket named, and the new game's
opening stopped by one Ctrl. Each answer is spoken whole and once, with no
key pressed to read it, and it is the first thing said after the press
(after the place, on a move); the game's standard error stays empty.

The scenario is played in two games, each a test of its own so that they
run at once: the first turns, up to the newest answer again; and, with
--moving, a game from its start through Go, About, the new game and the
loss.

--wayland: the game is a native Wayland client of a headless sway, the keys
go through a virtual keyboard of the compositor's seat, and the scenario is
shorter: the window appears, Execute, Where am I, the log read line by line
and with Say all, Go, About read and closed with Escape, the focus back in
the game window, for Orca and for the compositor.

--winning-game: the whole winning game, typed into the selectors, each
move after the first back from the log with F5; each answer heard whole and
first; prints, move by move, the keys pressed and the words Orca said that
are not the game's answers (roles, names, hints), then their averages.

Skips (exit 77) only where Orca (or, with --wayland, the compositor) cannot
start. The logs (Orca's debug log, the transcript, the record of speech, the
game's standard error, a screenshot at a failure) go to --logs. The controls'
names, the lists' items in order, the cues and the banner come from the
layout file that the build writes (facts.Layout).

Usage: orca_test.py [--moving | --wayland | --winning-game] --logs DIR path/to/vintobolt LAYOUT
"""
import argparse
import collections
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import session  # noqa: E402
from session import check, fail, report  # noqa: E402
from session.atspi import Reader  # noqa: E402
from session.buses import AccessibilityBus, SessionBus  # noqa: E402
from session.facts import Layout, winning_path  # noqa: E402
from session.game import Game  # noqa: E402
from session.hearing import (KEY_ECHO, blocks, entry_text, heard_at_all, heard_in_order, heard_once,  # noqa: E402
                             heard_words, is_heard, no_selection_spoken, occurrences,
                             spoken_words, words)
from session.orca import Orca, orca_release, russian_locale  # noqa: E402
from session.speech import Listener, SpeechServer  # noqa: E402
from session.compositors import Openbox, Sway  # noqa: E402
from session.x11 import XServer, cyrillic_keys, keys, type_text  # noqa: E402


# Orca 48 handles the news of a focus before anything else it has heard of,
# and so says the log's name, its role and the line at its caret as soon as
# Execute or Go gives the log the focus, before the answer the game
# announces at the same time, which then stops those words (Orca speaks an
# announcement at once, over what it is saying). Orca 43 took the log as
# focused without a word, told of its caret first. The game cannot change
# the order in which Orca takes what it hears; those words are let pass,
# and nothing else before an answer.
ORCA = orca_release()
FOCUS_SAID_FIRST = ORCA >= 48


def log_focus(reader):
    """What Orca says first of the log that a press gave the focus (see
    FOCUS_SAID_FIRST); None where it says nothing of it."""
    if not FOCUS_SAID_FIRST:
        return None
    return ("журнал игры только для чтения текст.", reader.log_text())


class Player:
    """A blind player at the keyboard: each press of keys, and what Orca
    said after it (the turn), until what the press is waited on for."""

    def __init__(self, listener, press):
        self.listener, self._press = listener, press

    def press(self, *names, within_turn=False):
        """Presses the keys; what is said from now on is the press's (within
        the turn: still the turn's under way, as a key that stops it)."""
        if not within_turn:
            self.listener.press_begins()
        self._press(*names)

    def keys(self, *names, what=None, until=None):
        """Presses the keys and returns the turn's utterances. until: the
        text the turn is heard to end with (or a condition on what was
        said), else anything said."""
        self.press(*names)
        if isinstance(until, str):
            text = until
            until = lambda said: is_heard(said, text)  # noqa: E731
        return self.listener.turn(what or " ".join(names), until=until)

    def pick(self, item, items, selector):
        """Opens the focused selector's list (its items in order), goes down
        to the item (the first Down goes to the first) and picks it with
        Enter: the selector (its name) is named and its new text heard once.
        Returns what was said as the list opened and at the first Down."""
        # Orca tells the list's size as it opens (Orca 48 the first time
        # only; then the key's echo alone, or an item).
        opened = self.keys("alt+Down", what="Alt+Down (%s)" % item,
                           until=lambda said: is_heard(said, "список") or (ORCA >= 48 and len(said) > 1))
        # Down by Down, each item listened to before the next key, as a
        # player looks for one: Orca 48, behind on its events under load,
        # cancelled the item it came to for the news of those it had passed.
        first = self.keys("Down", until=items[0])
        for passed in items[1:items.index(item) + 1]:
            self.keys("Down", until=passed)
        picked = self.keys("Return", what="Enter (%s)" % item, until=item)
        heard_at_all(picked, selector + " редактируемое поле со списком", "Enter (%s)" % item)
        found = len(occurrences(heard_words(picked), words(item)))
        check(found == 1, "Enter (%s): the pick heard %d times, not once" % (item, found))
        return opened, first


def pressed(player, reader, button, what=None):
    """Space on the focused button (the turn that brought the focus there
    waited for its name, so that nothing of it is said late, before the
    answer), and the answer it adds to the log: the
    turn ends once the whole answer is heard. Returns (said, added)."""
    before = reader.log_text()
    player.press("space")
    added = reader.wait_or_none(lambda: reader.log_text() != before and reader.added())
    if not added:
        fail("%s: nothing added to the log" % button)
    last = spoken_words(blocks(added)[-1].splitlines()[-1])
    said = player.listener.turn(what or "Space (%s)" % button,
                                until=lambda said: occurrences(heard_words(said), last))
    return said, added + reader.added()


# The steps, shared by the scenarios.

def name(reader, control):
    """What a reader calls a control of the game window."""
    return reader.layout.name(control)


# Where a Go takes the player, and the loss is met.
TORTURE_CHAMBER = "камера пыток"


def game_appears(player, reader, what="the game appears", keys=()):
    """The cue of a new game and the opening story, each paragraph once, then
    the focused selector by its own name. (On Wayland the splash has the
    focus first, and Orca names it.)"""
    before = reader.log_text()
    if keys:
        player.press(*keys)
    reader.text = ""
    opening = reader.wait_or_none(lambda: reader.log_text() != before and reader.log_text())
    if not opening:
        fail("%s: no opening in the log" % what)
    last = words(opening.splitlines()[-1])
    said = player.listener.turn(what, until=lambda said: occurrences(heard_words(said), last))
    heard_at_all(said, reader.layout.cue("new_game"), "the new game's cue")
    for paragraph in reader.added().splitlines():
        heard_once(said, paragraph, "the opening")
    heard_at_all(said, name(reader, "objectSelector") + " редактируемое поле со списком", "the object selector")


def robot_ordered_about(player, reader):
    """The Workshop's higher robot ordered about, picked from the lists: a
    dialogue of six lines, the first thing said after Space."""
    workshop = reader.layout.room(reader.place())
    objects = workshop["objects"]
    opened, first = player.pick("робот (выше)", objects, name(reader, "objectSelector"))
    check(not is_heard(opened, objects[0]), "the opened list names an item before any Down")
    heard_at_all(first, objects[0], "the first Down: the list's first item")
    player.keys("Tab")
    player.pick("приказать", workshop["actions"], name(reader, "actionSelector"))
    execute = name(reader, "executeButton")
    player.keys("Tab", "Tab", until=execute)
    said, added = pressed(player, reader, execute)
    answer = entry_text(added)
    heard_once(said, answer, "Execute", first_after="space", focus=log_focus(reader))
    check(len(answer.splitlines()) == 6, "the robot's dialogue: %r" % answer)
    return answer


def log_read(player, reader):
    """Orca's own commands on the log, known by the keys' codes: Where am
    I; the log line by line with the arrows, each line heard the next piece
    of the log's text; the whole log from its start with Say all, its lines
    in order. The caret is left at the end."""
    said = player.keys("KP_Enter", what="Where am I", until=name(reader, "log"))
    heard_at_all(said, name(reader, "log"), "Where am I after Execute")
    log = reader.log_text()
    player.keys("ctrl+Home")
    log_words = words(log)
    at = 0
    for _ in range(3):
        line = heard_words(player.keys("Down"))
        found = occurrences(log_words[at:], line)
        if check(line and found, "Down: %r is not the log's next line" % " ".join(line)):
            at += found[0] + len(line)
    player.keys("ctrl+Home")
    last = spoken_words(log.splitlines()[-1])
    said = player.keys("KP_Add", what="Say all",
                       until=lambda said: occurrences(heard_words(said), last))
    heard_in_order(said, log, "Say all")
    player.keys("ctrl+End", until=False)  # on Wayland nothing is said


def gone_to_torture_chamber(player, reader, tabs, what="Go"):
    """Tab round to the place selector, the torture chamber picked, Go: the
    place's name and its arrival heard once, first."""
    player.keys(*["Tab"] * tabs)
    player.pick(TORTURE_CHAMBER, reader.layout.places, name(reader, "placeSelector"))
    go = name(reader, "goButton")
    player.keys("Tab", "Tab", until=go)
    said, added = pressed(player, reader, go)
    heard_once(said, TORTURE_CHAMBER + "\n" + entry_text(added), what, first_after="space",
               focus=log_focus(reader))


def about_read_and_closed(player, reader):
    """About, from Go two keys back: read as a dialog, its card once (each
    caption and value heard, and no more often than the window shows it: the
    picture's caption repeats «автор»), closed with Escape, the focus back on
    «об игре»."""
    about = name(reader, "aboutButton")
    player.keys("shift+Tab", "shift+Tab", until=about)
    player.press("space")
    reader.wait_or_none(lambda: reader.about_labels())
    shown = collections.Counter(" ".join(words(t)) for t in reader.about_labels() if words(t))
    check(shown, "no labels in About")
    said = player.listener.turn("Space (%s)" % about, until=lambda said: all(
        occurrences(heard_words(said), text.split()) for text in shown))
    heard_at_all(said, reader.layout["about"]["title"] + " диалог", "About")
    heard = [w for u, _ in said for w in words(u)]
    # Orca 48 says a dialog's description twice: as the dialog's text, and
    # after it as its description (it keeps the first in a cache that the
    # second asks before it asks whether the text was the description).
    said_as = 2 if ORCA >= 48 else 1
    for text, times in shown.items():
        found = len(occurrences(heard, text.split()))
        check(1 <= found <= times * said_as, "About: %r heard %d times, shown %d%s"
              % (text, found, times, " (Orca 48: twice each)" if said_as > 1 else ""))
    said = player.keys("Escape", until=about)
    heard_at_all(said, about, "the game window after About")
    if ORCA >= 48:
        # Orca 48 keeps the descriptions it has said in a cache of its own
        # for up to 2 s, and so may say the button's hint again on the way
        # back from About, though the game took it away as About opened:
        # what the game tells is checked here instead, and the hints of
        # this turn are not counted (hints_heard_once).
        button = reader.named("push button", about, reader.game_window())
        check(button is not None and not button.description,
              "back from About, %s still has its hint (Orca 48 says it from its cache)" % about)


def lost(player, reader):
    """A loss: the red lever of the torture chamber, after the first Go of
    the new game; the answer and the banner each heard once, the answer
    first."""
    gone_to_torture_chamber(player, reader, tabs=2, what="the first Go of a new game")
    chamber = reader.layout.room(TORTURE_CHAMBER)
    player.keys("Tab", "Tab")
    player.pick("красный рычаг", chamber["objects"], name(reader, "objectSelector"))
    player.keys("Tab")
    player.pick("нажать", chamber["actions"], name(reader, "actionSelector"))
    execute = name(reader, "executeButton")
    player.keys("Tab", "Tab", until=execute)
    said, added = pressed(player, reader, execute)
    check(reader.layout.banner("loss") in added, "no loss: %r" % added)
    for i, block in enumerate(blocks(added)):
        heard_once(said, block, "the loss", first_after="space" if i == 0 else None,
                   focus=log_focus(reader) if i == 0 else None)


def log_rows(reader):
    """The log's rows as wrapped on the screen, top to bottom, each with
    whether it is in the log's view (the middle of its first character within
    the log's bounds)."""
    pyatspi = reader.pyatspi
    found = reader.log()
    box = found.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    text = found.queryText()
    rows, offset = [], 0
    while offset < text.characterCount:
        row, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
        x, y, width, height = text.getCharacterExtents(start, pyatspi.DESKTOP_COORDS)
        if not rows or rows[-1][0] != start:
            rows.append((start, row, box.y <= y + height / 2 < box.y + box.height
                         and box.x <= x < box.x + box.width))
        offset = max(end, offset + 1)
    return [(row, shown) for _, row, shown in rows]


def reviewed_row(said, rows):
    """The row of the log that a line of Orca's flat review ends with (the
    window's controls left of the log come first on the line), the longest
    such, or None."""
    heard = heard_words(said)
    ends = [(len(spoken_words(row)), i) for i, (row, _) in enumerate(rows)
            if spoken_words(row) and heard[-len(spoken_words(row)):] == spoken_words(row)]
    return max(ends)[1] if ends else None


def review_log(player, reader):
    """Orca's flat review of the window from the log, the caret at its end:
    the lines up the screen from the caret's row and down again, then from
    the top of the window down to the log. Each line that ends with a row of
    the log is the next row as the log shows it, one row a line, none
    scrolled out of view; then a word of the row. Flat review is left with
    its own key, the focus still in the log."""
    rows = log_rows(reader)
    shown = [i for i, (row, visible) in enumerate(rows) if visible]
    check(len(shown) > 10 and shown == list(range(shown[0], shown[-1] + 1)),
          "the rows in the log's view: %r" % shown)

    def reviewed(key, what):
        """The row the key reviews: None for a line of other controls."""
        said = player.keys(key, what="%s (%s)" % (key, what))
        at = reviewed_row(said, rows)
        if at is not None:
            check(rows[at][1], "%s: a row out of view: %r" % (key, rows[at][0]))
        return at

    check(reviewed("KP_Up", "flat review: the current line") == shown[-1],
          "flat review does not start at the caret's row, the log's last")
    # Up the screen: the rows in order, lines of other controls between.
    at = shown[-1]
    for _ in range(6):
        row = reviewed("KP_Home", "the line above")
        if row is not None:
            check(row == at - 1, "the line above row %d is row %s" % (at, row))
            at = row
    check(at < shown[-1] - 2, "flat review did not go up the log")
    # And down again.
    for _ in range(3):
        row = reviewed("KP_Prior", "the line below")
        if row is not None:
            check(row == at + 1, "the line below row %d is row %s" % (at, row))
            at = row
    # From the top of the window down: the first row of the log in view.
    # The answers said at once are not there to be read again.
    said = player.keys("Insert+KP_Home", what="Insert+KP_Home (the top of the window)")
    last = spoken_words(blocks(reader.log_text())[-1].splitlines()[0])
    check(not occurrences(heard_words(said), last),
          "the top of the window reads the last answer again: %r" % " ".join(last))
    first = None
    for _ in range(8):
        first = reviewed("KP_Prior", "the line below")
        if first is not None:
            break
    check(first == shown[0], "the log's first row reviewed is row %s, in view %d" % (first, shown[0]))
    check(reviewed("KP_Prior", "the line below") == shown[1], "the row after the first in view")
    player.keys("KP_Begin", what="KP_Begin (the current word)")
    said = player.keys("KP_Right", what="KP_Right (the next word)")
    second = spoken_words(rows[shown[1]][0].split()[1])
    check(heard_words(said) == second, "KP_Right: not the row's second word %r" % second)
    player.keys("KP_Subtract", what="KP_Subtract (flat review left)")
    said = player.keys("KP_Enter", what="Where am I", until=name(reader, "log"))
    heard_at_all(said, name(reader, "log"), "Where am I after flat review")


# The names Orca gives brackets: the list items and the picks that have
# brackets are named without them.
BRACKETS_NAMED = ("левая круглая", "правая круглая")


def nothing_happened(player, reader):
    """From the log, past the title strip and the selectors to Go, and Go
    with the place selector's placeholder, which names no place: the log
    stays as it was, and Orca says the short cue, first after the key, and
    nothing of the game's besides."""
    before = reader.log_text()
    # What a blind player hears where a sighted one sees that nothing changed.
    cue = reader.layout.cue("no_answer")
    player.keys(*["Tab"] * 6, until=name(reader, "goButton"))
    said = player.keys("space", what="Space (%s, the placeholder)" % name(reader, "goButton"), until=cue)
    heard_once(said, cue, "Go that matches nothing", first_after="space", focus=log_focus(reader))
    check(reader.log_text() == before, "Go that matches nothing changed the log")


def newest_answer_again(player, reader, answer):
    """F2 says the newest answer (the one before the press that matched
    nothing) again, whole, once and first after the key. F3 puts the log's
    caret at the answer's first line and says that row; Down reads the next
    row, and Say all from there reads the answer in order, and nothing of
    the log before it. Then the caret goes back to the end."""
    lines = answer.splitlines()
    said = player.keys("F2", until=lines[-1])
    heard_once(said, answer, "F2", first_after="F2")
    log = reader.log_text()
    start = log.rfind(lines[0])
    said = player.keys("F3", until=lambda said: said and reader.log().queryText().caretOffset == start)
    caret = reader.log().queryText().caretOffset
    check(caret == start, "F3: the caret at %d, not at the answer's start %d" % (caret, start))
    text = reader.log().queryText()
    row, _, _ = text.getTextAtOffset(start, reader.pyatspi.TEXT_BOUNDARY_LINE_START)
    check(is_heard(said, row), "F3: the answer's first row %r not heard" % row)
    following, _, _ = text.getTextAfterOffset(start, reader.pyatspi.TEXT_BOUNDARY_LINE_START)
    said = player.keys("Down", until=following)
    check(is_heard(said, following), "Down after F3: the next row %r not heard" % following)
    player.keys("F3", until=row)
    said = player.keys("KP_Add", what="Say all from the answer", until=lines[-1])
    heard_in_order(said, answer, "Say all from the answer")
    check(not is_heard(said, log.splitlines()[0]), "Say all from the answer read the log before it")
    player.keys("ctrl+End", until=False)


def hints(reader):
    """The hints of the window's controls (their descriptions), as a game
    appears, before a visit has spent them (the object selector's, which
    has the focus, is there until the focus leaves it)."""
    pyatspi = reader.pyatspi
    found = reader.all(lambda a: a.description and reader.has_state(a, pyatspi.STATE_FOCUSABLE),
                       reader.game_window())
    return sorted({a.description for a in found})


def hints_heard_once(turns, shown, what):
    """Each hint heard no more than once in the game's turns (on Orca 48 but
    for the return from About, see about_read_and_closed)."""
    heard = [w for turn, said in turns if not (ORCA >= 48 and turn == "Escape")
             for u, _ in said for w in words(u)]
    check(shown, "%s: no hints" % what)
    for hint in shown:
        times = len(occurrences(heard, words(hint)))
        check(times <= 1, "%s: the hint %r heard %d times" % (what, hint, times))


def no_brackets_named(turns):
    for what, said in turns:
        named = [t for t, _ in said if any(b in t for b in BRACKETS_NAMED)]
        check(not named, "%s: brackets named: %r" % (what, named))


def opening_stopped_by_one_key(player, reader, speech):
    """New game, with a voice that takes its time as a real one does: one
    Ctrl, while the opening's first paragraph is being said, silences the
    rest of the opening; the log keeps each paragraph to read."""
    speech.pace(0.004)  # seconds a character: the opening takes about 9 s
    # The opening's first words, as the old game's log begins with them.
    first = " ".join(reader.log_text().split()[:2])
    again = name(reader, "newGameButton")
    player.press("space")
    began = player.listener.wait_or_none(lambda said: is_heard(said, first))
    check(began, "Space (%s): the opening's first paragraph not begun" % again)
    player.press("ctrl", within_turn=True)
    said = player.listener.turn("Space (%s), then Ctrl in the opening" % again, until=False, quiet=2)
    speech.pace(None)
    paragraphs = reader.wait_or_none(lambda: len(reader.log_text().splitlines()) >= 6 and reader.log_text())
    check(paragraphs and len(paragraphs.splitlines()) == 6, "the new game's log: %r" % paragraphs)
    if paragraphs:
        last = paragraphs.splitlines()[-1]
        # An utterance the stop cut was not heard to its end (Orca 48 says
        # the opening as one).
        whole = [(u, done) for u, done in said if done]
        check(not is_heard(whole, last), "the opening went on after Ctrl, to its last paragraph")
    cut = [t for t, done in said if not done and is_heard([(t, False)], first)]
    check(cut, "the opening's first paragraph was not cut by Ctrl")
    reader.added()


# The scenarios.

def play(s, player, reader, game, speech):
    """The game's first turns: Execute, the log read every way, a command
    that matches nothing, the newest answer again."""
    game_appears(player, reader)
    shown = hints(reader)
    answer = robot_ordered_about(player, reader)
    log_read(player, reader)
    review_log(player, reader)
    nothing_happened(player, reader)
    newest_answer_again(player, reader, answer)
    hints_heard_once(player.listener.turns, shown, "the game")
    no_brackets_named(player.listener.turns)


def play_moving(s, player, reader, game, speech):
    """A game from its start on: Go, About, a new game and a loss."""
    game_appears(player, reader)
    shown = hints(reader)
    # From the object selector to the place selector.
    gone_to_torture_chamber(player, reader, tabs=2)
    about_read_and_closed(player, reader)
    player.keys("shift+Tab", until=name(reader, "newGameButton"))
    hints_heard_once(player.listener.turns, shown, "the first game")
    first_game = len(player.listener.turns)
    opening_stopped_by_one_key(player, reader, speech)
    lost(player, reader)
    hints_heard_once(player.listener.turns[first_game:], shown, "the new game")
    no_brackets_named(player.listener.turns)


def play_on_wayland(sway, player, reader, game, speech):
    """The game as a native Wayland client of the compositor: its window
    focused, for Orca and for the compositor, before and after About."""
    game_appears(player, reader)
    title = reader.layout["game"]["title"]
    windows = [(w["title"], w["focused"], w["shell"]) for w in sway.windows()]
    check((title, True, "xdg_shell") in windows,
          "the game window is not a focused Wayland window: %r" % windows)
    robot_ordered_about(player, reader)
    log_read(player, reader)
    gone_to_torture_chamber(player, reader, tabs=4)
    about_read_and_closed(player, reader)
    windows = [(w["title"], w["focused"]) for w in sway.windows()]
    check(windows == [(title, True)],
          "after About, the compositor's windows: %r" % windows)


# Milliseconds between two keys of one press (Tab Tab): Orca and the game
# take them as they come.
KEYS = 20

# Milliseconds between two typed letters, each on a key of its own
# (cyrillic_keys).
TYPING = 20


def play_winning_game(s, player, reader, game, speech):
    """The winning game typed into the selectors; each answer heard whole,
    once and first, with no key pressed to read it. Prints, move by move,
    the keys pressed and what Orca said that was not the game's answer."""
    game_appears(player, reader)

    def type_word(word):
        """Ctrl+A and the word typed, within the move's turn; the field's
        text waited for over AT-SPI."""
        player.press("ctrl+a", within_turn=True)
        type_text(s, word, delay=TYPING)
        if not reader.wait_or_none(lambda: reader.focused_text() == word):
            fail("typed %s, the field has %r" % (word, reader.focused_text()))

    at_log = False  # the focus starts in the object selector
    before = len(player.listener.turns)
    totals = collections.Counter()
    for number, move in enumerate(winning_path(), 1):
        pressed_keys = []
        player.listener.press_begins()

        # The keys before Space are one turn: each Tab's speech is not
        # checked by itself, and the turn ends when the button is named
        # after the last Tab, then quiet, so that nothing of it is said late,
        # before the answer.
        def tabs(n):
            pressed_keys.extend(["Tab"] * n)
            player.press(*["Tab"] * n, within_turn=True)

        def typed(word):
            pressed_keys.extend(["ctrl+a", "<%s>" % word])
            type_word(word)

        if at_log:  # F5: from the log back to the object selector
            pressed_keys.append("F5")
            player.press("F5", within_turn=True)
        if len(move) == 1:
            button = name(reader, "goButton")
            tabs(2)
            typed(move[0])
        else:
            button = name(reader, "executeButton")
            typed(move[0])
            tabs(1)
            typed(move[1])
        mark = len(player.listener.new())
        tabs(2)
        # Typed at this pace, Orca may echo the last keys after it has
        # named the button, and the echo then cancels the name before it is
        # said: the turn also ends once both Tabs are echoed.
        tab = words(KEY_ECHO["Tab"])
        player.listener.turn(" ".join(pressed_keys), until=lambda said: is_heard(said[mark:], button)
                             or sum(words(u) == tab for u, _ in said[mark:]) >= 2)
        pressed_keys.append("space")
        place = reader.place()
        said, added = pressed(player, reader, button, "Space (%s: %s)" % (button, " / ".join(move)))
        at_log = True
        texts = blocks(added)
        check(texts, "%s: no answer" % " / ".join(move))
        # A move (a Go, or a fall) is told by the new place first.
        if reader.place() != place:
            texts[0] = reader.place() + "\n" + texts[0]
        for i, text in enumerate(texts):
            heard_once(said, text, " / ".join(move), first_after="space" if i == 0 else None,
                       focus=log_focus(reader) if i == 0 else None)
        # What was said in the move's turns besides the answers, the letters
        # typed and the keys' echo aside.
        answers = [w for t in texts for w in words(t)]
        other = []
        for what, turn in player.listener.turns[before:]:
            for text, _ in turn:
                if len(words(text)) > 1 or words(text) and len(words(text)[0]) > 1:
                    other.append(text.strip())
        rest = [t for t in other if not set(words(t)) <= set(answers)]
        letters = sum(len(k) - 2 for k in pressed_keys if k.startswith("<"))
        count = len(pressed_keys) - sum(k.startswith("<") for k in pressed_keys) + letters
        other_words = sum(len(words(t)) for t in rest)
        print("move %d %s: %d keys (%s), %d letters; not the answer: %d words: %s"
              % (number, " / ".join(move), count, " ".join(pressed_keys), letters, other_words,
                 " | ".join(rest)), flush=True)
        first_word = next(i for i, k in enumerate(pressed_keys) if k.startswith("<"))
        totals.update(commands=1, keys=count, letters=letters, tabs=pressed_keys.count("Tab"),
                      tabs_to_fields=pressed_keys[:first_word].count("Tab"), other=other_words)
        before = len(player.listener.turns)
    n = totals["commands"]
    print("the winning game: %d commands, a command %.1f keys (%.1f of them letters), %.1f Tab "
          "(%.1f before its first word), %.1f words that are not the answer"
          % (n, totals["keys"] / n, totals["letters"] / n, totals["tabs"] / n, totals["tabs_to_fields"] / n,
             totals["other"] / n), flush=True)


class OnX11:
    """openbox on an X server of the test's own, every Russian letter on a
    key of its own; the keys through the X server at typing speed."""

    platform = "xcb"

    def __init__(self, s):
        self.s = s
        self.desktop = s.start(Openbox())
        cyrillic_keys(s)

    def orca_env(self):
        return None

    def press(self, *names):
        if names == ("space",):
            # A button acts at the key's release, and a hand holds the key
            # until Orca has echoed it. Qt waits up to 100 ms for Orca to
            # take a key first; under load Orca 48 takes the press after
            # the release has opened a window, and the echo then stops what
            # it says of that window (About's card, cut at once).
            said = len(self.listener.new())
            keys(self.s, "space", command="keydown")
            self.listener.wait_or_none(lambda new: len(new) > said, timeout=1)
            keys(self.s, "space", command="keyup")
            return
        keys(self.s, *names, delay=KEYS)

    def failed(self):
        self.desktop.screenshot(self.s.log("failure.png"))


class OnWayland:
    """A headless sway, the game its native client; the keys through the
    seat's virtual keyboard, each key's modifiers held until Orca speaks of
    it (or a second has gone: some keys are answered by nothing said)."""

    platform = "wayland"

    def __init__(self, s):
        self.s = s
        self.desktop = s.start(Sway((1024, 768)))

    def orca_env(self):
        # Orca 43 reads the keyboard map from an X server with xkbcomp as
        # it starts, and ends at once without one; on a Wayland desktop
        # that server is the compositor's Xwayland, on which no window of
        # ours is. Here Orca gets an X server of its own, and only Orca is
        # told of it.
        env = dict(self.s.env)
        self.s.start(XServer(env=env))
        return env

    def press(self, *names):
        for name in names:
            said = len(self.listener.new())
            self.desktop.keyboard.press(name, held=lambda: self.listener.wait_or_none(
                lambda new: len(new) > said, timeout=1))

    def failed(self):
        pass


# Each scenario: where it is played, how (given the session, or the desktop
# where it looks at the compositor's windows), and whether Orca must say
# nothing of a selection (the winning game selects with Ctrl+A, and Orca
# says so).
SCENARIOS = {
    "first turns": (OnX11, play, "session", True),
    "moving": (OnX11, play_moving, "session", True),
    "wayland": (OnWayland, play_on_wayland, "desktop", True),
    "winning game": (OnX11, play_winning_game, "session", False),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    chosen = parser.add_mutually_exclusive_group()
    for option in ("--moving", "--wayland", "--winning-game"):
        chosen.add_argument(option, dest="scenario", action="store_const", const=option[2:].replace("-", " "))
    parser.add_argument("--logs")
    parser.add_argument("game")
    parser.add_argument("layout")
    parser.set_defaults(scenario="first turns")
    args = parser.parse_args()
    layout = Layout(args.layout)
    on, played, given, no_selection = SCENARIOS[args.scenario]

    def scenario(s):
        s.env.update(russian_locale(s))
        where = on(s)
        s.start(SessionBus())
        s.start(AccessibilityBus(screen_reader=True))
        speech = s.start(SpeechServer())
        listener = where.listener = Listener(s, speech)
        s.start(Orca(listener, env=where.orca_env()))
        player = Player(listener, where.press)
        game = s.start(Game(args.game, platform=where.platform))
        reader = Reader(s, layout)
        try:
            played(where.desktop if given == "desktop" else s, player, reader, game, speech)
        except report.Ended:
            where.failed()
            raise
        if no_selection:
            no_selection_spoken(listener.turns)
        game.nothing_written()
        if report.failures:
            where.failed()
        if not report.failures:
            print("Orca spoke every answer whole, and first")

    session.run(scenario, logs=args.logs)


if __name__ == "__main__":
    main()
