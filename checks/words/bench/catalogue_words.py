"""The words of a synthetic catalogue: the vocabulary its sources are written
in, the retired words and the daemons' lines of its two lists, and the
phrases that its strings hold.

The vocabulary holds no letter z or q, and every retired word and every
daemon's name holds one of them, so a retired word or a daemon's line can
only appear where the generator puts it on purpose. The lists are endless
seeded sequences: a list of N entries is the first N of them, whatever N is,
so catalogues that differ only in their list lengths share their modules.
Layout, sources and sizes are left to gen_catalogue.py and
catalogue_sources.py.
"""

import random

NOUNS = """
module site event entry record node host agent relay ledger beacon panel
store cache index bucket channel stream table column report history change
release version target source mirror backup snapshot volume disk image build
batch job task worker pool shard region cluster network route port socket
token secret key account user group role policy rule limit budget metric
alert signal timer clock lease lock session profile config setting option
flag field value label tag name title message notice warning error fault
status state phase step stage plan draft page view form button menu list
item line file folder path link archive package bundle plugin driver device
sensor printer screen window dialog editor viewer toolbar sidebar header
footer banner badge chart graph map layer tile frame slot ticket order
invoice payment price balance transfer deposit customer supplier contract
schedule calendar meeting reminder note comment thread reply template theme
color font icon asset upload download mailbox address contact domain
certificate gateway proxy tunnel bridge router firewall runner pipeline
artifact registry manifest catalogue glossary handbook guide operator
machine server client daemon service endpoint handler listener watcher
scanner parser reader writer encoder decoder buffer chunk block segment
offset range cursor marker checkpoint journal trace span sample counter
gauge digest hash checksum signature payload body
""".split()

VERBS = """
start stop restart reload open close read write send receive forward drain
flush sync push pull fetch load save store delete remove create update apply
check verify validate parse render format print show list find search sort
filter merge split join copy move rename attach detach mount unmount seal
unseal rotate renew expire retry cancel pause resume schedule register
publish subscribe connect disconnect resolve allocate release reserve assign
approve reject archive restore import export upload download build deploy
install enable disable lock unlock trace measure report notify alert watch
scan index compact prune backup migrate replay
""".split()

ADJECTIVES = """
new old empty full ready stale missing invalid unknown pending active idle
busy remote local primary secondary default custom public private hidden
visible current previous next last first final partial broken healthy slow
fast large small short long open closed locked shared single global internal
external temporary permanent manual automatic
""".split()

# Commands of the daemons' lines: single tokens, as an operator types them.
COMMANDS = """
push pull sync module hand-over status drain attach reload rotate apply
export seal unseal mount replay prune compact migrate enroll join leave
start stop restart logs config token backup restore
""".split()

# The first names of hyphenated words and of daemons, as "trel" in
# trel-console.
PREFIXES = "trel node site web api ops core edge hub host".split()
DAEMON_SUFFIXES = ["d", "-controller", "-host", "-agent", "-proxy", "-keeper"]

_ONSETS = ("b br d dr f fl g gr k kl l m n p pr r s st t tr v w h c ch sh "
           "th").split()
_VOWELS = "a e i o u ai ea ou".split()
_CODAS = ["", "", "n", "r", "l", "m", "x", "t", "k", "nd", "rk"]
_MARKERS = ["z", "z", "q", "qu", "tz"]

for _w in NOUNS + VERBS + ADJECTIVES + COMMANDS + PREFIXES:
    assert "z" not in _w and "q" not in _w, _w


def _root(rng, used):
    """Returns a new pseudo-word of 4 to 11 letters that holds a z or a q,
    ends in no s, and is not in `used` (which it joins)."""
    while True:
        count = rng.choice([1, 2, 2, 2, 3])
        marked = rng.randrange(count)
        parts = []
        for i in range(count):
            onset = rng.choice(_MARKERS if i == marked else _ONSETS)
            parts.append(onset + rng.choice(_VOWELS) + rng.choice(_CODAS))
        root = "".join(parts)
        if 4 <= len(root) <= 11 and not root.endswith("s") and root not in used:
            used.add(root)
            return root


def retired_words(seed):
    """Yields the endless seeded sequence of distinct retired words: single
    words, hyphenated names, two- and three-word phrases, a few with a dot
    or a letter outside ASCII. Each holds a root of its own, used nowhere
    else, so no word is found inside another."""
    rng = random.Random("%s/words" % seed)
    used = set()
    while True:
        root = _root(rng, used)
        roll = rng.random()
        if roll < 0.03:
            root = root.replace("a", "\u00e4", 1).replace("e", "\u00e9", 1)
        elif roll < 0.05:
            root += rng.choice([".js", ".io", ".d"])
        shape = rng.random()
        if shape < 0.45:
            yield root
        elif shape < 0.55:
            yield rng.choice(PREFIXES) + "-" + root
        elif shape < 0.65:
            yield root + "-" + rng.choice(NOUNS)
        elif shape < 0.80:
            yield root + " " + rng.choice(NOUNS)
        elif shape < 0.90:
            yield rng.choice(ADJECTIVES + NOUNS) + " " + root
        else:
            yield "%s %s %s" % (rng.choice(NOUNS), root, rng.choice(NOUNS))


def retired_lines(seed):
    """Yields the endless seeded sequence of daemons' lines as (daemon,
    command, with_argument), each pair of daemon and command once. A daemon
    comes with one to five of its commands."""
    rng = random.Random("%s/lines" % seed)
    used = set()
    while True:
        daemon = "%s-%s%s" % (rng.choice(PREFIXES), _root(rng, used),
                              rng.choice(DAEMON_SUFFIXES))
        for command in rng.sample(COMMANDS, rng.randint(1, 5)):
            yield daemon, command, rng.random() < 0.3


def take(sequence, count):
    """Returns the first `count` items of `sequence`."""
    out = []
    for item in sequence:
        if len(out) == count:
            break
        out.append(item)
    return out


def words_file(words, seed):
    """Returns the text of retired-words for `words`."""
    head = ("# Words the glossary retired: a module's strings must not show\n"
            "# them, nor their plurals. Synthetic list, seed %s.\n\n" % seed)
    return head + "".join(w + "\n" for w in words)


def lines_file(lines, seed):
    """Returns the text of retired-lines for `lines`; an entry whose command
    counts only with an argument ends in a blank and an ellipsis."""
    head = ("# Daemons' command lines that a module must not show as\n"
            "# something to type. Synthetic list, seed %s.\n\n" % seed)
    body = "".join("%s %s%s\n" % (d, c, " \u2026" if arg else "")
                   for d, c, arg in lines)
    return head + body


# Templates of the messages that strings hold. {n} a noun, {v} a verb, {a}
# an adjective, {m} a module name; %-verbs and paths as programs write them.
_MESSAGES = [
    "cannot {v} {n} %s: %v", "{n} {n} is not {a}", "no {n} given; run "
    "`qir {m} {v}` to list them", "{v} the {a} {n}", "usage: {m} [-{n} NAME] "
    "[-{n} DIR]", "failed to {v} {n}", "{n} %d of %d is {a}",
    "the {n} was {a} when we tried to {v} it", "/var/lib/{m}/{n}",
    "https://{m}.example.com/{n}/{n}", "{a} {n}", "{v} {n}", "{n}",
    "{m}: {v} {n} from %s", "don't {v} the {n} while it's {a}",
    "Press {v} to {v} the {n}.", "{n}s that are {a} can't be {v}ed",
    "{n} \u2014 {a} since %s", "{a} {n}\u2026", "{m}.{n}.{n}",
    "{n}_{n}", "{n}-{n}", "{v}ing {n} {n} ({a})", "{n} caf\u00e9 {n}",
    "{m}/{n}/{v}", "{v}", "%s/%s", "{n}={a}", "{v} {n} {n} and {v} its {n}",
]


def message(rng, module="relay"):
    """Returns a message as strings in programs hold them, without quotes,
    backslashes or backquotes."""
    text = rng.choice(_MESSAGES)
    out = []
    i = 0
    while i < len(text):
        if text.startswith("{n}", i):
            out.append(rng.choice(NOUNS))
        elif text.startswith("{v}", i):
            out.append(rng.choice(VERBS))
        elif text.startswith("{a}", i):
            out.append(rng.choice(ADJECTIVES))
        elif text.startswith("{m}", i):
            out.append(module)
        else:
            out.append(text[i])
            i += 1
            continue
        i += 3
    return "".join(out)


def sentence(rng, low=4, high=12):
    """Returns a sentence of plain words, capitalised, ending in a period."""
    words = [rng.choice(NOUNS + VERBS + ADJECTIVES + ["the", "a", "of", "to",
                                                       "and", "is", "when"])
             for _ in range(rng.randint(low, high))]
    return " ".join(words).capitalize() + "."


def identifier(rng, upper=False):
    """Returns a camelCase name of one to three vocabulary words."""
    parts = [rng.choice(VERBS + NOUNS)] + [
        rng.choice(NOUNS).capitalize() for _ in range(rng.randint(0, 2))]
    name = "".join(parts)
    return name[0].upper() + name[1:] if upper else name
