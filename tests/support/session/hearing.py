"""What a listener tells apart in what Orca said: the words, whatever the
punctuation, breaks and case; and the checks on them, each taking the
utterances of a turn ([Utterance(text, done)])."""
import re

from .report import check


def words(text):
    """The words of a text as a listener tells them apart: letters and digits,
    whatever the punctuation, breaks and case."""
    return re.findall(r"\w+", text.lower())


def occurrences(heard, expected):
    """Where the words expected start in the words heard."""
    n = len(expected)
    return [i for i in range(len(heard) - n + 1) if heard[i:i + n] == expected] if n else []


# The names Orca gives the punctuation of the game's own text when it reads
# the log (its default punctuation level): not words of the text.
PUNCTUATION_NAMES = re.compile(r"левая кавычка ёлочка|правая кавычка ёлочка|точка с запятой|двоеточие"
                               r"|дефис|троеточие|многоточие|левая круглая|правая круглая"
                               r"|левая квадратная|правая квадратная|кавычка")


def spoken_words(text):
    """The words of a text as Orca reads it from the log, the names it gives
    the punctuation aside."""
    return words(PUNCTUATION_NAMES.sub(" ", text.lower()))


def heard_words(said):
    """The words of what was said, the names of punctuation aside."""
    return [w for u, _ in said for w in spoken_words(u)]


def all_words(said):
    return [w for u, _ in said for w in words(u)]


def is_heard(said, text):
    """Whether the text's words were heard, in one piece, punctuation names
    aside."""
    return bool(occurrences(heard_words(said), spoken_words(text)))


# What Orca says of the key pressed (its key echo), and the role it names an
# announcement by: neither comes between a press and its answer.
KEY_ECHO = {"space": "пробел", "Tab": "табуляция"}
ANNOUNCEMENT = "уведомление"


def without_focus_said(said, focus):
    """The utterances without Orca's words on the control the press moved the
    focus to, where they come first after the key's echo. focus: (its name
    and role, the text before its caret): the first utterance must be the
    name and role, word for word, and the next, if it is the end of that
    text (the row at the caret, as the screen wraps it), goes with it;
    punctuation names aside."""
    if not focus:
        return said
    name_and_role, text = focus
    tail = spoken_words(text)
    for at in (0, 1):  # after the key's echo, or with none
        if at < len(said) and spoken_words(said[at][0]) == spoken_words(name_and_role):
            end = at + 1
            row = spoken_words(said[end][0]) if end < len(said) else []
            if row and tail[len(tail) - len(row):] == row:
                end += 1
            return said[:at] + said[end:]
    return said


def heard_once(said, text, what, first_after=None, focus=None):
    """The text must be heard whole, once, every utterance of it to its end,
    with no piece of it besides; the utterances of a press are heard one
    after the other. first_after: the key pressed, when the text must be the
    first thing said after that key's echo (the role of an announcement
    aside): nothing comes before an answer. focus: what Orca may say first,
    before the answer, of the control the press moved the focus to (see
    without_focus_said)."""
    said = without_focus_said(said, focus)
    heard, ends = [], []
    for utterance, done in said:
        heard += words(utterance)
        ends.append((len(heard), done))
    expected = words(text)
    found = occurrences(heard, expected)
    if not check(len(found) == 1, "%s: heard %d times, not once: %r"
                 % (what, len(found), " ".join(expected[:12]))):
        return
    start, stop = found[0], found[0] + len(expected)
    cut = [end for end, done in ends if start < end <= stop and not done]
    check(not cut, "%s: cut short while it was said" % what)
    rest = heard[:start] + ["|"] + heard[stop:]
    pieces = [line for line in text.splitlines()
              if len(words(line)) >= 2 and occurrences(rest, words(line))]
    check(not pieces, "%s: pieces heard besides: %r" % (what, pieces))
    if first_after is not None:
        before = heard[:start]
        # The key's name in the locale's words, or its own (Orca 48 names
        # the keys of a Wayland compositor's virtual keyboard so).
        for echo in (words(KEY_ECHO.get(first_after, first_after)), words(first_after)):
            if before[:len(echo)] == echo:
                before = before[len(echo):]
                break
        before = [w for w in before if w != ANNOUNCEMENT]
        check(not before, "%s: said before the answer: %r" % (what, " ".join(before)))


def heard_in_order(said, text, what):
    """Every line of the text heard, in order, punctuation names aside."""
    heard = heard_words(said)
    at = 0
    for line in text.splitlines():
        expected = words(line)
        if not expected:
            continue  # the separators
        found = occurrences(heard[at:], expected)
        if not check(found, "%s: %r not heard, or out of order" % (what, line)):
            return
        at += found[0] + len(expected)


def heard_at_all(said, text, what):
    found = occurrences(all_words(said), words(text))
    check(found, "%s: %r not heard" % (what, text))
    return found


# What Orca says when a text field's selection changes.
SELECTION_SPOKEN = re.compile(r"^\s*(выделен|текст не выделен)\W*$", re.IGNORECASE)


def no_selection_spoken(turns):
    """The placeholder is selected whenever a selector gets the focus, for a
    sighted player's typing to replace it: a blind player is not told so on
    each Tab into a selector, nor of its end when the list opens or Tab
    leaves."""
    for what, said in turns:
        spoken = [t for t, _ in said if SELECTION_SPOKEN.match(t)]
        check(not spoken, "%s: the selection spoken: %r" % (what, spoken))


def entry_text(added):
    """What a press added to the log, without the separators."""
    return "\n".join(line for line in added.splitlines() if line.strip("-"))


def blocks(added):
    """The entries and banners a press added, each said as one."""
    result = [[]]
    for line in added.splitlines():
        if line.strip("-"):
            result[-1].append(line)
        elif result[-1]:
            result.append([])
    return ["\n".join(b) for b in result if b]
