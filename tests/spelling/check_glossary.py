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
and of the names never used (a name of several words as its stems with spaces
between), and the words counted with their limit. A text that the glossary
lists as the design's own is not held to the names; a text it lists as said
in one place only must be said by exactly one text and inside no other.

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
        self.unique = []
        section = None
        for line in path.read_text(encoding="utf-8").splitlines():
            if line.startswith("## "):
                section = line[3:].strip()
            elif section == "The design's own words" and line.startswith("- «"):
                self.exempt.add(line[3:line.rindex("»")])
            elif section == "Said in one place only" and line.startswith("- «"):
                self.unique.append(line[3:line.rindex("»")])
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
        """The never-stem of one word that catches the word, or None."""
        w = word.lower()
        for stem in self.never:
            if " " not in stem and w.startswith(stem) and not any(
                    len(o) > len(stem) and w.startswith(o) for o in self.ours):
                return stem
        return None

    def forbidden_phrases(self, words):
        """The never-names of several words that begin at words[i]: (i, name)."""
        lowered = [w.lower() for w in words]
        for name in self.never:
            stems = name.split()
            if len(stems) < 2:
                continue
            for i in range(len(lowered) - len(stems) + 1):
                if all(lowered[i + k].startswith(s) for k, s in enumerate(stems)):
                    yield i, name


def check(glossary, texts):
    """The faults: (text, line, what is wrong)."""
    faults, once_seen = [], {}
    for text in texts:
        exempt = text.value in glossary.exempt
        matches = list(LETTERS.finditer(text.value))
        for m in matches:
            word = m.group()
            stem = None if exempt else glossary.forbidden(word)
            if stem:
                faults.append((text, text.line_at(m.start()),
                               f"«{word}»: {glossary.never[stem]} is never called «{stem}…»"))
            for once in glossary.once:
                if word.lower().startswith(once):
                    once_seen.setdefault(once, []).append((text, text.line_at(m.start())))
        if not exempt:
            for i, name in glossary.forbidden_phrases([m.group() for m in matches]):
                start = matches[i].start()
                said = text.value[start:matches[i + len(name.split()) - 1].end()]
                faults.append((text, text.line_at(start),
                               f"«{said}»: {glossary.never[name]} is never called «{name}…»"))
    for once, seen in once_seen.items():
        if len({id(t) for t, _ in seen}) > 1:
            for text, line in seen[1:]:
                faults.append((text, line, f"«{once}…» is said in one passage only "
                                           f"({glossary.once[once]})"))
    for unique in glossary.unique:
        words = unique.rstrip(".!?…")
        exact = [t for t in texts if t.value == unique]
        inside = [t for t in texts if words in t.value and t.value != unique]
        for text in exact[1:] + inside:
            faults.append((text, text.line_at(text.value.index(words)),
                           f"«{words}» is said in one place only"))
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
    got = sorted(line for _, line, _ in faults)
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
    said = {t.value for t in texts}
    unused = sorted(glossary.exempt - said) + [u for u in glossary.unique if u not in said]
    for value in unused:
        print(f"{argv[1]}: listed, but no text says it: «{value}»")
    if faults or unused:
        print(f"{len(faults)} fault(s) in {len(texts)} texts; the names are in {argv[1]}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
