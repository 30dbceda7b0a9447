#!/usr/bin/env python3
"""Spell-checks every Russian text the game writes itself, and its Russian
read-me.

The texts of a C++ source are its string literals that hold a Cyrillic
letter; adjacent literals are joined into one text, as the compiler joins
them. Comments are not texts. The texts of a Markdown file (*.md) are its
paragraphs, without code (indented or fenced blocks, `spans`), link targets,
addresses and HTML comments; of them only the Cyrillic words count, the Latin
ones being names and commands. Every word of every text goes to hunspell with
Debian's ru_RU dictionary, except the words of game_words.txt (the game's own
words and the deliberate spellings of its fixed replies).

  check_spelling.py WORDS PATH...   check the texts of PATHs (files, or folders
                                    searched for *.cpp and *.h)
  check_spelling.py WORDS --self-test FIXTURE...
                                    check that the planted typo of each FIXTURE,
                                    and nothing else in it, is found

Exit status: 0 all well, 1 a misspelt word (each printed as file:line, the word
and its text) or a fault of the check itself, 77 hunspell or its ru_RU
dictionary is missing (the test is then skipped).
"""

import pathlib
import re
import shutil
import subprocess
import sys

SKIP = 77
CYRILLIC = re.compile(r"[А-Яа-яЁё]")
# A word: letters, possibly joined by hyphens ("кое-как", "Робот-1" gives
# "Робот"). Digits and the rest of punctuation separate words.
WORD = re.compile(r"[^\W\d_]+(?:-[^\W\d_]+)*")
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", "0": "\0", "\\": "\\", '"': '"', "'": "'",
           "?": "?", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}


class Text:
    """One text: the joined literals, each piece with the line it starts on."""

    def __init__(self, path):
        self.path = path
        self.value = ""
        self.pieces = []  # (offset in value, line in the source)

    def add(self, value, line):
        self.pieces.append((len(self.value), line))
        self.value += value

    def line_at(self, offset):
        return max(line for start, line in self.pieces if start <= offset)


def unescape(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c != "\\" or i + 1 == len(body):
            out.append(c)
            i += 1
            continue
        e = body[i + 1]
        if e in "xuU":
            digits = re.match(r"[0-9A-Fa-f]+", body[i + 2:])
            n = {"x": len(digits.group()) if digits else 0, "u": 4, "U": 8}[e]
            out.append(chr(int(body[i + 2:i + 2 + n], 16)))
            i += 2 + n
        elif e in "01234567":
            digits = re.match(r"[0-7]{1,3}", body[i + 1:]).group()
            out.append(chr(int(digits, 8)))
            i += 1 + len(digits)
        else:
            out.append(ESCAPES.get(e, e))
            i += 2
    return "".join(out)


def texts_of(path):
    """The Russian texts of one C++ source or Markdown file, in order."""
    if path.suffix == ".md":
        return markdown_texts(path)
    src = path.read_text(encoding="utf-8")
    texts, current = [], None
    i, line, n = 0, 1, len(src)

    def finish():
        if current is not None and CYRILLIC.search(current.value):
            texts.append(current)

    while i < n:
        c = src[i]
        if c == "\n":
            line += 1
            i += 1
        elif c.isspace():
            i += 1
        elif src.startswith("//", i):
            end = src.find("\n", i)
            i = n if end < 0 else end
        elif src.startswith("/*", i):
            end = src.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += src.count("\n", i, end)
            i = end
        elif c == '"' or (c == "R" and src.startswith('R"', i)):
            start_line = line
            if c == "R":  # R"delim( ... )delim"
                open_paren = src.index("(", i)
                close = ")" + src[i + 2:open_paren] + '"'
                end = src.index(close, open_paren)
                value, i_next = src[open_paren + 1:end], end + len(close)
            else:
                j = i + 1
                while src[j] != '"':
                    j += 2 if src[j] == "\\" else 1
                value, i_next = unescape(src[i + 1:j]), j + 1
            line += src.count("\n", i, i_next)
            if current is None:
                current = Text(path)
            current.add(value, start_line)
            i = i_next
            continue  # the next token may be a literal that joins this one
        elif c == "'" and not (i and src[i - 1].isalnum()):  # a character literal, not 1'000
            j = i + 1
            while src[j] != "'":
                j += 2 if src[j] == "\\" else 1
            i = j + 1
        else:
            # Any other token ends the text; an encoding prefix (u8"...")
            # is read as an identifier and the literal follows at once.
            m = re.match(r"[A-Za-z_0-9]+", src[i:])
            if m and src.startswith('"', i + m.end()) and m.group() in ("u8", "u", "U", "L"):
                i += m.end()
                continue
            if m and src.startswith('R"', i + m.end() - 1) and m.group() in ("u8R", "uR", "UR", "LR"):
                i += m.end() - 1
                continue
            finish()
            current = None
            i += m.end() if m else 1
        continue
    finish()
    return texts


MARKDOWN_CODE_SPAN = re.compile(r"(`+).*?\1")
MARKDOWN_LINK_TARGET = re.compile(r"\]\([^)]*\)")
ADDRESS = re.compile(r"<?\w+://\S+")
LATIN_WORD = re.compile(r"[A-Za-z][A-Za-z0-9_]*")


def markdown_texts(path):
    """The Russian texts of a Markdown file: its paragraphs, each line of
    one a piece of its text, with everything but the prose blanked out."""
    lines = path.read_text(encoding="utf-8").splitlines()
    texts, current, fence, comment = [], None, None, False

    def finish():
        if current is not None and CYRILLIC.search(current.value):
            texts.append(current)

    for number, raw in enumerate(lines, 1):
        stripped = raw.strip()
        if fence:
            if stripped.startswith(fence):
                fence = None
            continue
        if stripped.startswith(("```", "~~~")):
            finish()
            current, fence = None, stripped[:3]
            continue
        # An HTML comment, within a line or over several.
        prose = ""
        while raw:
            if comment:
                end = raw.find("-->")
                if end < 0:
                    raw = ""
                else:
                    raw, comment = raw[end + 3:], False
            else:
                start = raw.find("<!--")
                if start < 0:
                    prose, raw = prose + raw, ""
                else:
                    prose, raw, comment = prose + raw[:start], raw[start + 4:], True
        if not prose.strip() or (prose.startswith(("    ", "\t")) and current is None):
            finish()
            current = None
            continue
        for pattern in (MARKDOWN_CODE_SPAN, MARKDOWN_LINK_TARGET, ADDRESS, LATIN_WORD):
            prose = pattern.sub(lambda m: " " * len(m.group()), prose)
        if current is None:
            current = Text(path)
        current.add(prose + "\n", number)
    finish()
    return texts


def read_words(path):
    """The allowed words: whitespace-separated, '#' starts a comment."""
    words = set()
    for raw in path.read_text(encoding="utf-8").splitlines():
        words.update(raw.split("#", 1)[0].split())
    return words


def allowed(word, words):
    return word in words or word[:1].lower() + word[1:] in words


def hunspell_misses(words):
    """The words that hunspell's ru_RU dictionary does not know."""
    # -i utf-8: without it hunspell reads its input in the locale's encoding,
    # and under the C locale it passes every Cyrillic word unchecked.
    # The Debian ru_RU dictionary knows the words with ё ("ещё", "всё",
    # "её"), so the texts go as they are.
    result = subprocess.run(["hunspell", "-i", "utf-8", "-d", "ru_RU", "-l"],
                            input="\n".join(sorted(words)) + "\n", capture_output=True,
                            text=True, encoding="utf-8")
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        raise SystemExit(1)
    return set(result.stdout.split())


def check(texts, words):
    """The misspelt words: (word, text, line), in the texts' order; and the
    allowed words that occur in the texts."""
    occurrences, to_check, used = [], set(), set()
    for text in texts:
        for m in WORD.finditer(text.value):
            token = m.group()
            if allowed(token, words):
                used.add(token)
                continue
            offset, previous = m.start(), ""
            for part in token.split("-"):
                # A drawn-out sound: "Хр-р-р" is "Хр", "лю-ю-ю" is "лю".
                if not (len(part) == 1 and part.lower() == previous[-1:].lower()):
                    previous = part
                    if allowed(part, words):
                        used.add(part)
                    else:
                        occurrences.append((part, text, text.line_at(offset)))
                        to_check.add(part)
                offset += len(part) + 1
    misses = hunspell_misses(to_check) if to_check else set()
    found = [(w, t, l) for w, t, l in occurrences if w in misses]
    used_entries = {w for w in words if w in used or w[:1].upper() + w[1:] in used}
    return found, used_entries


def hunspell_ready():
    if not shutil.which("hunspell"):
        return "hunspell is not installed (Debian: apt-get install hunspell hunspell-ru)"
    probe = subprocess.run(["hunspell", "-i", "utf-8", "-d", "ru_RU", "-l"], input="слово\n",
                           capture_output=True, text=True, encoding="utf-8")
    if probe.returncode != 0:
        return "hunspell has no ru_RU dictionary (Debian: apt-get install hunspell-ru)"
    return None


def sources(paths):
    for p in map(pathlib.Path, paths):
        yield from sorted(q for q in p.rglob("*") if q.suffix in (".cpp", ".h")) if p.is_dir() else [p]


def report(found):
    for word, text, line in found:
        print(f"{text.path}:{line}: «{word}» in:\n    {text.value}")


def self_test(words, fixtures):
    """Each fixture has one typo, "пирожег", on the line marked 'the planted
    typo'; everything else in it must pass."""
    failed = 0
    for fixture in fixtures:
        found, _ = check(texts_of(fixture), words)
        lines = fixture.read_text(encoding="utf-8").splitlines()
        want = [("пирожег", n) for n, s in enumerate(lines, 1) if "the planted typo" in s]
        got = [(w, l) for w, _, l in found]
        if got != want or not want:
            print(f"self-test, {fixture}: expected {want}, found {got}")
            report(found)
            failed = 1
    return failed


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 1
    reason = hunspell_ready()
    if reason:
        print(f"SKIPPED: {reason}")
        return SKIP
    words_path = pathlib.Path(argv[1])
    words = read_words(words_path)
    if argv[2] == "--self-test":
        return self_test(words, [pathlib.Path(f) for f in argv[3:]])

    texts, failed = [], 0
    for path in argv[2:]:
        found_here = [t for s in sources([path]) for t in texts_of(s)]
        if not found_here:
            print(f"{path}: no Russian text found; is the path right?")
            failed = 1
        texts += found_here
    found, used = check(texts, words)
    report(found)
    unused = sorted(words - used)
    if unused:
        print(f"{words_path}: not in any text, remove: {' '.join(unused)}")
    if found or unused or failed:
        print(f"{len(found)} misspelt word(s) in {len(texts)} texts; a word that is right as it "
              f"stands goes into {words_path}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
