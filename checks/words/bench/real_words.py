"""The lists of a catalogue of real code: retired words drawn from the
catalogue's own strings, made-up words and daemons that occur nowhere in
it, and the daemons' lines. The strings are found by a rough scan of each
file that the check reads (quotes and comments by regular expression, no
real tokenizer), which is enough to know how often a word stands whole in a
string; the made-up words are checked against every word of every file, so
none of them is ever found. The selection is deterministic: the same files
give the same lists. Which files the check reads is said here for both
scripts; laying out the modules is left to real_catalogue.py.
"""

import collections
import hashlib
import multiprocessing
import os
import random
import re
import subprocess
import zlib

WORKERS = min(8, os.cpu_count() or 1)
# Shapes of the main list and of the list that finds nothing: single
# words, two words with white space between them, hyphenated names.
SHAPES = {"single": 425, "pair": 50, "hyphenated": 25}
SINGLE_LEN = (5, 14)
# How many strings a word of the main list stands in, so that the list
# finds some thousands of findings and no word dominates them.
MAIN_BAND = (3, 30)
TEN_BAND = (10, 100)
# Two-word phrases are counted for one in this many phrases only (chosen by
# a hash of the phrase), so that their table stays small.
PAIR_SAMPLE = 8
LINES = 100
COMMANDS = """start stop restart status sync push pull apply logs config
deploy reload drain attach export import backup restore join leave mount
prune migrate rotate token enroll""".split()
DAEMON_ENDINGS = ["d", "ctl", "-agent", "-controller", "-proxy", "-keeper"]

_GO = re.compile(rb'//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|`[^`]*`|'
                 rb"'(?:[^'\\\n]|\\.)*'", re.S)
_SCRIPT = re.compile(rb'//[^\n]*|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|'
                     rb"'(?:[^'\\\n]|\\.)*'|`(?:[^`\\]|\\.)*`", re.S)
_ESCAPE = re.compile(rb'\\(?:x[0-9a-f]{2}|u[0-9a-f]{4}|.)', re.S)
# A run of the characters that a word boundary of the check does not fall
# between: letters, digits, underscore and hyphen.
_RUN = re.compile(rb"[a-z0-9_-]+")
_HYPHENATED = re.compile(rb"[a-z]{3,10}-[a-z]{3,10}")
_TOKEN = re.compile(rb"[a-z0-9_]+")

_made_up = frozenset()

def kind_of(rel):
    """Returns which extractor reads `rel`, a file the check reads: "go",
    "json" (module.json) or "script"."""
    if rel.endswith(".go"):
        return "go"
    return "json" if rel.endswith("/module.json") else "script"


def read_files(out, words_bin):
    """Returns (rel, extractor kind) of every file under out/modules that
    the check reads, in the order it reads them, as the check itself lists
    them (`words --list-files`), so that no rule of its is copied here."""
    listed = subprocess.run([words_bin, "--list-files", out], check=True,
                            stdout=subprocess.PIPE).stdout
    rels = listed.decode("utf-8", "surrogateescape").splitlines()
    return [(rel, kind_of(rel)) for rel in rels]


def strings_of(data, kind):
    """Yields the contents of the string literals of a file, lower-cased,
    escapes turned into blanks; module.json is taken whole."""
    if kind == "json":
        yield data.lower()
        return
    pattern = _GO if kind == "go" else _SCRIPT
    for m in pattern.finditer(data):
        text = m.group()
        if text[0] == ord("/") or (kind == "go" and text[0] == ord("'")):
            continue
        yield _ESCAPE.sub(b" ", text[1:-1].lower())


def _init(made_up):
    global _made_up
    _made_up = made_up


def scan(job):
    """Scans the files of `job` (root, [(rel, kind)]); returns the counts of
    strings that hold each word, hyphenated name and sampled phrase, and
    the made-up words found anywhere in the files."""
    root, files = job
    singles, hyphens, pairs = (collections.Counter() for _ in range(3))
    present = set()
    low, high = SINGLE_LEN
    for rel, kind in files:
        with open(os.path.join(root, rel), "rb") as f:
            data = f.read()
        present |= _made_up.intersection(_TOKEN.findall(data.lower()))
        for s in strings_of(data, kind):
            runs = list(_RUN.finditer(s))
            words = {r.group() for r in runs}
            singles.update(w for w in words
                           if w.isalpha() and low <= len(w) <= high + 2)
            hyphens.update(w for w in words if _HYPHENATED.fullmatch(w))
            found = set()
            for a, b in zip(runs, runs[1:]):
                gap = s[a.end():b.start()]
                pair = a.group() + b" " + b.group()
                if (gap.isspace() and a.group().isalpha() and
                        b.group().isalpha() and len(a.group()) >= 4 and
                        len(b.group()) >= 4 and
                        zlib.crc32(pair) % PAIR_SAMPLE == 0):
                    found.add(pair)
            pairs.update(found)
    return singles, hyphens, pairs, present


def made_up_words(count):
    """Returns `count` distinct pronounceable made-up words without k or s
    (letters whose case folds to characters outside ASCII)."""
    rng = random.Random("real/made-up")
    onsets = "b br d dr f fl g gr l m n p pr r t tr v w h ch th j z".split()
    vowels = "a e i o u ai ea ou io".split()
    codas = ["", "", "n", "r", "l", "m", "x", "nd", "rt", "lv"]
    out = []
    seen = set()
    while len(out) < count:
        word = "".join(rng.choice(onsets) + rng.choice(vowels) +
                       rng.choice(codas) for _ in range(rng.choice([2, 3])))
        if 6 <= len(word) <= 12 and word not in seen:
            seen.add(word)
            out.append(word)
    return out


def variants(word):
    """The tokens in which `word` would be found: itself, its plurals and
    the daemons' names made of it."""
    return [word, word + "s", word + "es"] + [
        word + e for e in DAEMON_ENDINGS if not e.startswith("-")]


def count_all(out, files, made_up, say):
    """Returns the merged counts of scan() over all files."""
    chunks = [(out, files[i:i + 40]) for i in range(0, len(files), 40)]
    tokens = frozenset(v.encode() for w in made_up for v in variants(w))
    singles, hyphens, pairs = (collections.Counter() for _ in range(3))
    present = set()
    with multiprocessing.Pool(WORKERS, _init, (tokens,)) as pool:
        for i, (s, h, p, found) in enumerate(pool.imap(scan, chunks)):
            singles.update(s)
            hyphens.update(h)
            pairs.update(p)
            present |= found
            if (i + 1) % 100 == 0 or i + 1 == len(chunks):
                say("scanned %d of %d files" % (min(len(files), 40 * (i + 1)),
                                                len(files)))
    return singles, hyphens, pairs, present


def by_hash(items, salt):
    return sorted(items, key=lambda w: hashlib.sha1(
        (salt + "/" + w).encode()).digest())


def pick(counts, band, count, salt, keep=lambda w: True):
    """Returns `count` words whose counts (their plurals included) fall in
    `band`, in an order given by a hash, and the strings they stand in."""
    def score(w):
        return counts[w] + counts[w + b"s"] + counts[w + b"es"]
    fits = [w.decode() for w in counts
            if keep(w) and band[0] <= score(w) <= band[1]]
    if len(fits) < count:
        raise ValueError("only %d candidates for %s" % (len(fits), salt))
    chosen = by_hash(fits, salt)[:count]
    return chosen, sum(score(w.encode()) for w in chosen)


def read_dictionary(path):
    """Returns the lower-case words of a word list, one a line, that can be
    retired words: of SINGLE_LEN letters and not ending in s (which would
    count another word's plural as theirs)."""
    low, high = SINGLE_LEN
    with open(path, encoding="utf-8") as f:
        return frozenset(w.encode() for w in f.read().split()
                         if w.isascii() and w.isalpha() and w.islower() and
                         low <= len(w) <= high and not w.endswith("s"))


def main_list(singles, hyphens, pairs, known):
    """Returns the main list, made of the words in `known` and of names and
    phrases of them, and how many findings it is expected to give."""
    def all_known(separator):
        return lambda w: all(p in known for p in w.split(separator))
    words, n1 = pick(singles, MAIN_BAND, SHAPES["single"], "single",
                     lambda w: w in known)
    phrases, n2 = pick(pairs, MAIN_BAND, SHAPES["pair"], "pair",
                       all_known(b" "))
    names, n3 = pick(hyphens, MAIN_BAND, SHAPES["hyphenated"], "hyphenated",
                     all_known(b"-"))
    return by_hash(words + phrases + names, "main"), n1 + n2 + n3


def none_list(made_up, present, real_words):
    """Returns made-up entries of the main list's shapes that occur nowhere,
    and the made-up words left over for the daemons."""
    free = [w for w in made_up if not present.intersection(
        v.encode() for v in variants(w))]
    need = sum(SHAPES.values())
    if len(free) < need + LINES:
        raise ValueError("only %d made-up words occur nowhere" % len(free))
    rng = random.Random("real/none")
    entries = free[:SHAPES["single"]]
    rest = free[SHAPES["single"]:need]
    for i, word in enumerate(rest):
        other = rng.choice(real_words)
        if i < SHAPES["pair"]:
            entries.append(" ".join([word, other] if i % 2 else [other, word]))
        else:
            entries.append(word + "-" + other)
    return by_hash(entries, "none"), free[need:]


def daemons_lines(roots):
    """Returns LINES daemon's lines of made-up daemons, each "daemon command"
    or, for about a third, "daemon command …"."""
    rng = random.Random("real/lines")
    lines = []
    for root in roots:
        daemon = root + rng.choice(DAEMON_ENDINGS)
        for command in rng.sample(COMMANDS, rng.randint(1, 5)):
            if len(lines) < LINES:
                ending = " \u2026" if rng.random() < 0.3 else ""
                lines.append("%s %s%s" % (daemon, command, ending))
    return lines


def write(out, name, head, entries):
    with open(os.path.join(out, name), "w", encoding="utf-8") as f:
        f.write(head + "\n".join(entries) + "\n")


def write_lists(out, sources, dictionary, words_bin, say):
    """Writes the lists at the root of `out`, their retired words taken from
    the words of `dictionary` (a word list, one a line), over the files that
    the words command `words_bin` reads; returns their facts."""
    known = read_dictionary(dictionary)
    files = read_files(out, words_bin)
    made_up = made_up_words(3 * (sum(SHAPES.values()) + LINES))
    say("scanning %d files for the lists' words" % len(files))
    singles, hyphens, pairs, present = count_all(out, files, made_up, say)
    main, expected = main_list(singles, hyphens, pairs, known)
    ten, expected_ten = pick(singles, TEN_BAND, 10, "ten",
                             lambda w: w in known)
    real_singles = [w for w in main if w.isalpha()]
    none, roots = none_list(made_up, present, real_singles)
    lines = daemons_lines(roots)
    origin = "%d modules of real code" % len(sources)
    head = ("# Words the glossary retired, drawn from the strings of the\n"
            "# catalogue's %s; each stands in a few strings.\n\n" % origin)
    write(out, "retired-words", head, main)
    write(out, "retired-words.500", head, main)
    write(out, "retired-words.10", head.replace("few strings",
                                                "dozen strings"), ten)
    write(out, "retired-words.none", "# Made-up words that occur nowhere "
          "in the catalogue's %s.\n\n" % origin, none)
    write(out, "retired-lines", "# Daemons' lines of made-up daemons that "
          "occur nowhere in the catalogue's\n# %s.\n\n" % origin, lines)
    say("lists: %d words (about %d findings), 10 words (about %d), %d "
        "found nowhere, %d daemons' lines" % (len(main), expected,
                                              expected_ten, len(none),
                                              len(lines)))
    return {"retired-words": {"entries": len(main),
                              "estimated_findings": expected},
            "retired-words.10": {"entries": 10,
                                 "estimated_findings": expected_ten},
            "retired-words.none": {"entries": len(none),
                                   "estimated_findings": 0},
            "retired-lines": {"entries": len(lines)}}
