"""Facts of the game that the Python tests share with the C++ ones, read
from where they are written once."""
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
