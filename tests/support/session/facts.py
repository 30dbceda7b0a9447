"""Facts of the game that the Python tests share with the C++ ones, read
from where they are written once."""
import json
import os
import re

SUPPORT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def winning_path():
    """The way to win, move by move (tests/support/winning_path.h): a place
    to go to, (place,), or an object and its action, (object, action)."""
    with open(os.path.join(SUPPORT, "winning_path.h"), encoding="utf-8") as f:
        source = f.read()
    table = source[source.index("kWinningPath[] = {"):]
    table = table[:table.index("};")]
    moves = [tuple(m.group(1, 2)) if m.group(2) else (m.group(1),)
             for m in re.finditer(r'\{"([^"]+)"(?:, "([^"]+)")?', table)]
    if not moves:
        raise ValueError("no moves read from winning_path.h")
    return moves


class Layout:
    """The windows and the game's facts as the build writes them, from the
    windows and the game themselves (tests/ui/layout_file.cpp writes
    build/tests/ui/layout.json): layout[window] is a window's title, client
    size, controls' rectangles and what a reader is told of each control;
    the rest are the places' lists in order, the place list, the log's
    separator and banners, and the cues a reader hears where the log says
    nothing."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            self.data = json.load(f)

    def __getitem__(self, key):
        return self.data[key]

    def name(self, control, window="game"):
        """A control's accessible name, by its object name."""
        return self.data[window]["accessible"][control]["name"]

    def hint(self, control, window="game"):
        """A control's accessible description: its hint, or what a picture shows."""
        return self.data[window]["accessible"][control]["hint"]

    def of_role(self, role, window="game", shown=True):
        """The object names of a window's controls of that role (as Qt names
        it: "Button", "ComboBox", "Graphic"...) that are shown, or hidden."""
        return sorted(control for control, a in self.data[window]["accessible"].items()
                      if a.get("role") == role and a["shown"] == shown)

    def room(self, key):
        """A place by its key: its object placeholder, and the objects and
        actions its selectors list, in order, as a new game has them."""
        return next(r for r in self.data["rooms"] if r["key"] == key)

    @property
    def places(self):
        """The place selector's list, in order."""
        return self.data["places"]

    @property
    def separator(self):
        """The line that begins each entry of the log."""
        return self.data["log"]["separator"]

    def banner(self, ending):
        """The banner of an ending, "loss" or "victory"."""
        return self.data["log"][ending + "_banner"]

    def cue(self, kind):
        """What a reader hears where the log says nothing: "new_game" or
        "no_answer"."""
        return self.data["cues"][kind]
