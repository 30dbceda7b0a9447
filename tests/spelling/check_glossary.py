#!/usr/bin/env python3
"""Holds the game's texts to the glossary: one name for each thing.

  check_glossary.py GLOSSARY PATH...   check the Russian texts of PATHs (files,
                                       or folders searched for *.cpp and *.h)
  check_glossary.py GLOSSARY --self-test FIXTURE
                                       check that the names planted in FIXTURE,
                                       and nothing else in it, are caught

The texts are found as the spelling check finds them (C++ string literals that
hold a Cyrillic letter, adjacent literals joined). GLOSSARY is docs/glossary.md:
its tables give, for each thing, the stems of its name, of a name used once,
and of the names never used, and the words counted with their limit. A text
that the glossary lists as the design's own is not held to the names.

Exit status: 0 all well, 1 a text breaks the glossary or the glossary is wrong.
"""

import pathlib
import re
import sys

from check_spelling import sources, texts_of

LETTERS = re.compile(r"[^\W\d_]+")
STEM = re.compile(r"`([^`]+)`")


class Glossary:
    def __init__(self, path):
        self.ours, self.never, self.once, self.limits, self.exempt = [], {}, {}, [], set()
        section = None
        for line in path.read_text(encoding="utf-8").splitlines():
            if line.startswith("## "):
                section = line[3:].strip()
            elif section == "The design's own words" and line.startswith("- «"):
                self.exempt.add(line[3:line.rindex("»")])
            elif line.startswith("|") and not line.startswith("|---"):
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                if section == "Names" and len(cells) == 4 and cells[0] != "thing":
                    thing, ours, once, never = cells
                    self.ours += STEM.findall(ours)
                    thing = re.split(r"[:;,]", thing)[0]
                    for stem in STEM.findall(once):
                        self.once[stem] = thing
                    for stem in STEM.findall(never):
                        self.never[stem] = thing
                elif section == "Words counted" and len(cells) == 2 and cells[1].isdigit():
                    self.limits.append((STEM.findall(cells[0]), int(cells[1])))
        if not self.never or not self.limits:
            raise SystemExit(f"{path}: no names or no counted words found; is it the glossary?")

    def forbidden(self, word):
        """The never-stem that catches the word, or None."""
        w = word.lower()
        for stem in self.never:
            if w.startswith(stem) and not any(
                    len(o) > len(stem) and w.startswith(o) for o in self.ours):
                return stem
        return None


def check(glossary, texts):
    """The faults: (text, line, what is wrong)."""
    faults, once_seen = [], {}
    for text in texts:
        exempt = text.value in glossary.exempt
        for m in LETTERS.finditer(text.value):
            word = m.group()
            stem = None if exempt else glossary.forbidden(word)
            if stem:
                faults.append((text, text.line_at(m.start()),
                               f"«{word}»: {glossary.never[stem]} is never called «{stem}…»"))
            for once in glossary.once:
                if word.lower().startswith(once):
                    once_seen.setdefault(once, []).append((text, text.line_at(m.start())))
    for once, seen in once_seen.items():
        if len({id(t) for t, _ in seen}) > 1:
            for text, line in seen[1:]:
                faults.append((text, line, f"«{once}…» is said in one passage only "
                                           f"({glossary.once[once]})"))
    for stems, limit in glossary.limits:
        hits = [(t, t.line_at(m.start())) for t in texts
                for m in LETTERS.finditer(t.value) if m.group().lower().startswith(tuple(stems))]
        if len(hits) > limit:
            for text, line in hits:
                faults.append((text, line, f"«{stems[0]}» is said {len(hits)} times, "
                                           f"at most {limit}"))
    return faults


def report(faults):
    for text, line, what in faults:
        print(f"{text.path}:{line}: {what} in:\n    {text.value}")


def self_test(glossary, fixture):
    """Every line of the fixture marked '// planted' holds one name that the
    glossary forbids; the others hold none."""
    faults = check(glossary, texts_of(fixture))
    lines = fixture.read_text(encoding="utf-8").splitlines()
    want = [n for n, s in enumerate(lines, 1) if "// planted" in s]
    got = [line for _, line, _ in faults]
    if got != want or not want:
        print(f"self-test: expected faults on lines {want}, found {got}")
        report(faults)
        return 1
    return 0


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 1
    glossary = Glossary(pathlib.Path(argv[1]))
    if argv[2] == "--self-test":
        return self_test(glossary, pathlib.Path(argv[3]))
    texts = [t for path in argv[2:] for s in sources([path]) for t in texts_of(s)]
    if not texts:
        print("no Russian text found; are the paths right?")
        return 1
    faults = check(glossary, texts)
    report(faults)
    unused = sorted(glossary.exempt - {t.value for t in texts})
    for value in unused:
        print(f"{argv[1]}: listed as the design's own, but no text says it: «{value}»")
    if faults or unused:
        print(f"{len(faults)} fault(s) in {len(texts)} texts; the names are in {argv[1]}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
