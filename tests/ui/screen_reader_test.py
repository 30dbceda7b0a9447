#!/usr/bin/python3
"""The real program as a screen reader's user meets it: over AT-SPI alone.

A session of its own (tests/support/session): an X server, the session bus
and the accessibility bus; the game with accessibility on, started in the
locale the test was started in. Plays the winning game through the
accessibility tree only: the words are typed into the selectors' text fields
through their editable-text interface (each one first found in the
selector's list), the buttons are pressed through their actions, and every
answer is read from the log's text-insertion events, as a reader would speak
it. Checks the controls' names, that each answer arrives as one insertion of
exactly the new entry at the end of the log, that the place is announced
after Go, the victory, and that Exit ends the program with nothing on its
standard error. Before the game, the log's text made larger from the
keyboard: a long answer then shows its first line at the top of the log's
view.

The controls' names, the log's separator and banner are read from the
layout file that the build writes (facts.Layout).

Usage: screen_reader_test.py --logs DIR path/to/vintobolt LAYOUT
"""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import session  # noqa: E402
from session import check, fail, report  # noqa: E402
from session.atspi import Reader  # noqa: E402
from session.buses import AccessibilityBus, SessionBus  # noqa: E402
from session.facts import Layout, winning_path  # noqa: E402
from session.game import Game  # noqa: E402
from session.x11 import XServer, keys  # noqa: E402

# The log shows the game's CR LF as one line break; an insertion event carries
# the text as Qt's document holds it, each break a paragraph separator, and the
# log's text interface gives it back as LF.
BREAK = "\u2029"
VICTORY_STORY_LINES = 12
# The remote's move drops Kuzya into the Cellar: its answer and the fall.
ENTRIES = {("пульт", "нажать"): 2}
INSERTED = "object:text-changed:insert"
NAMED = "object:property-change:accessible-name"


def controls(reader, window):
    """The controls a reader names, each of the window's as the layout file
    has them: the buttons with their press action, the selectors' text
    fields, the log, the place; every picture is on the screen.
    Returns (buttons, fields, log, place), the buttons and fields by object
    name."""
    pyatspi, layout = reader.pyatspi, reader.layout
    buttons = {}
    named = sorted(layout.name(c) for c in layout.of_role("Button"))
    in_tree = sorted(a.name for a in reader.all(lambda a: reader.role(a) == "push button", window))
    check(named and in_tree == named, "the window's buttons are %r, not %r" % (in_tree, named))
    for control in layout.of_role("Button"):
        name = layout.name(control)
        button = reader.named("push button", name, window)
        if check(button is not None, "no button " + name):
            action = button.queryAction()
            check(action.nActions > 0 and action.getName(0) == "Press",
                  "button %s has no press action" % name)
            check(reader.showing(button), "button %s not showing" % name)
            buttons[control] = button

    fields = {}
    check(layout.of_role("ComboBox"), "no selectors in the layout")
    for control in layout.of_role("ComboBox"):
        name = layout.name(control)
        field = reader.field(name, window)
        if check(field is not None, "no selector text field " + name):
            check(reader.showing(field) and reader.has_state(field, pyatspi.STATE_EDITABLE),
                  "selector %s not showing or not editable" % name)
            fields[control] = field
    log = reader.named("text", layout.name("log"), window)
    if not log:
        fail("no log")
    check(reader.has_state(log, pyatspi.STATE_READ_ONLY), "the log is not read-only")
    start = layout.name("placeCaption")  # the place a game starts in
    place = reader.named("label", start, window)
    check(place is not None and place.description != "",
          "no place label named %s, described" % start)
    images = reader.all(lambda a: reader.role(a) == "image", window)
    hidden = [a.name for a in images if not reader.showing(a)]
    check(not hidden, "pictures out of sight: %s" % hidden)
    shown = {layout.name(c) for c in layout.of_role("Graphic")}
    check(shown and all(reader.showing(a) for a in images if a.name in shown),
          "the scene picture or the logo is not showing")
    if report.failures:
        fail("the controls are not as a reader names them")
    return buttons, fields, log, place


def long_answer_from_its_first_line(s, reader, log, go):
    """Zoomed larger, a new answer taller than the log's view shows its first
    line at the top of the view, as the log tells a reader which rows are in
    view, and the caret is at the end. The text is made larger with Ctrl+=
    on the keyboard, a step at a time, each step waited for as the height of
    the log's last row; then go() presses Go to the Workshop, whose arrival
    is the longest, and returns the offset where its answer starts."""
    pyatspi = reader.pyatspi
    text = log.queryText()
    frame = log.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)

    def row_height():
        return text.getCharacterExtents(text.characterCount - 1, pyatspi.DESKTOP_COORDS)[3]

    for step in range(8):
        before = row_height()
        keys(s, "ctrl+equal")
        if not check(reader.wait_or_none(lambda: row_height() > before),
                     "the log's text did not grow at Ctrl+= (step %d, rows %d px high)" % (step + 1, before)):
            return
    start = go()
    end = text.characterCount
    # The first character in view, at the log's top left corner.
    first = text.getOffsetAtPoint(frame.x + 12, frame.y + 12, pyatspi.DESKTOP_COORDS)
    row, row_start, _ = text.getTextAtOffset(first, pyatspi.TEXT_BOUNDARY_LINE_START)
    last_y = text.getCharacterExtents(end - 1, pyatspi.DESKTOP_COORDS)[1]
    shown = check(row_start == start and row.strip() == reader.layout.separator,
                  "the zoomed log's top row after Go is %r at %d, not the answer's first line at %d"
                  % (row, row_start, start))
    # Else the answer fitted, and its first line at the top proves nothing.
    if shown:
        shown = check(last_y >= frame.y + frame.height,
                      "the end of the log is in view: the Workshop's arrival fits the zoomed log")
    caret = check(text.caretOffset == end, "the caret is at %d after Go, not at the end (%d)"
                  % (text.caretOffset, end))
    if shown and caret:
        print("a long answer shown from its first line: its separator the row at the top, the caret at the end")


def play(s, program, layout):
    s.start(XServer())
    s.start(SessionBus())
    s.start(AccessibilityBus())
    started = time.monotonic()
    reader = Reader(s, layout, events=(INSERTED, NAMED))
    entry_start = BREAK + layout.separator + BREAK
    victory_banner = BREAK * 2 + layout.banner("victory") + BREAK
    game = s.start(Game(program, env=dict(s.caller_locale, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")))
    if not reader.wait_or_none(reader.application):
        fail("the game did not appear on the accessibility bus")
    window = reader.wait_or_none(reader.game_window)
    if not window:
        fail("no game window in the accessibility tree")
    print("game window in the tree after %d ms" % ((time.monotonic() - started) * 1000))
    buttons, fields, log, place = controls(reader, window)
    workshop = place.name  # where a game starts

    text = log.queryText()
    known = text.getText(0, -1)  # what the log holds, as its text interface gives it

    def insertions():
        return [h for h in reader.heard if h[0].startswith(INSERTED) and h[2] == layout.name("log")]

    def in_list(field, word):
        listing = next((c for c in field.parent if reader.role(c) == "list"), None)
        return listing is not None and word in [item.name for item in listing]

    def type_into(name, word):
        check(in_list(fields[name], word), "%s is not in the list of %s" % (word, name))
        fields[name].queryEditableText().setTextContents(word)
        got = reader.wait_or_none(lambda: fields[name].queryText().getText(0, -1) == word, 5)
        check(got, "%s did not take the text %s" % (name, word))

    def press(name, count):
        """Presses a button and returns the answer's insertions, each
        checked to land at the log's end and to be exactly what was added."""
        nonlocal known
        before = len(insertions())
        buttons[name].queryAction().doAction(0)
        if not reader.wait_or_none(lambda: len(insertions()) >= before + count):
            check(False, "%s: %d insertions heard, not %d" % (name, len(insertions()) - before, count))
            return []
        # Each insertion's event is sent before the game answers a later
        # question: once the log's text is read, the events of all it holds
        # are in, and heard at the next turn of the loop.
        now = text.getText(0, -1)
        reader.wait_or_none(lambda: True)
        answer = insertions()[before:]
        check(len(answer) == count, "%s: %d insertions, not %d" % (name, len(answer), count))
        for _, _, _, offset, length, inserted in answer:
            check(offset == len(known), "inserted at %d, not at the end (%d)" % (offset, len(known)))
            check(length == len(inserted), "insertion of %d characters says %d" % (len(inserted), length))
            known += inserted.replace(BREAK, "\n")
        check(now == known, "the log is not its old text and the insertions: ...%r" % now[-200:])
        known = now
        return [inserted for *_, inserted in answer]

    def one_entry(inserted):
        return inserted.startswith(entry_start) and inserted.count(entry_start) == 1

    def go_to_workshop():
        type_into("placeSelector", workshop)
        start = len(known)
        answer = press("goButton", 1)
        check(answer and one_entry(answer[0]), "going to the Workshop: not one entry: %r" % answer)
        return start + 1  # after the break that ends the text before it

    long_answer_from_its_first_line(s, reader, log, go_to_workshop)

    *moves, last = winning_path()
    for move in moves:
        if len(move) == 1:
            (where,) = move
            type_into("placeSelector", where)
            heard = len(reader.heard)
            answer = press("goButton", 1)
            check(answer and one_entry(answer[0]), "going to %s: not one entry: %r" % (where, answer))
            # The caption is the place; a reader hears its new name.
            names = [h[2] for h in reader.heard[heard:] if h[0].startswith(NAMED) and h[1] == "label"]
            check(names == [where], "going to %s announced %s" % (where, names))
        else:
            obj, action = move
            type_into("objectSelector", obj)
            type_into("actionSelector", action)
            answer = press("executeButton", ENTRIES.get(move, 1))
            check(all(one_entry(a) for a in answer), "%s / %s: %r" % (obj, action, answer))
    check(place.name == last[0], "the walk ends in %s, not in the tunnel" % place.name)

    # The tunnel walked with the bun eaten: the story, then the banner and
    # its one-line message.
    type_into("objectSelector", last[0])
    type_into("actionSelector", last[1])
    story, banner = (press("executeButton", 2) + ["", ""])[:2]
    check(one_entry(story) and story.count(BREAK) == 2 + VICTORY_STORY_LINES - 1,
          "the victory story: %r" % story)
    check(banner.startswith(victory_banner) and BREAK not in banner[len(victory_banner):]
          and len(banner) > len(victory_banner), "the victory banner: %r" % banner)

    # Exit: the program ends, cleanly and silently.
    buttons["exitButton"].queryAction().doAction(0)
    code = game.ended()
    check(code == 0, "the game ended with %d" % code)
    game.nothing_written()
    print("played in %.1f s" % (time.monotonic() - started))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--logs")
    parser.add_argument("game")
    parser.add_argument("layout")
    args = parser.parse_args()
    session.run(lambda s: play(s, args.game, Layout(args.layout)), logs=args.logs)


if __name__ == "__main__":
    main()
