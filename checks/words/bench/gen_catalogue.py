#!/usr/bin/env python3
"""Writes a large synthetic catalogue for the benchmark of the words check:
the two lists and a modules/ tree of Go, TypeScript, JavaScript and
module.json files over thousands of module directories, with the test files
and directories that the check skips, and a few retired words and daemon's
lines put into strings on purpose (--findings). The same seed and options
give the same bytes. The facts of the catalogue (the bytes, files and
strings that the check reads, and where each finding is) go to
bench-manifest.json at the root, which the check does not read. Timing the
check is left to run_bench.sh.
"""

import argparse
import json
import math
import os
import random
import sys
import time

# The generator's own modules stand beside it; no bytecode is left there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import catalogue_sources as sources  # noqa: E402
import catalogue_words as words  # noqa: E402

GENERATOR_VERSION = 1
MANIFEST = "bench-manifest.json"
# Findings use only the first entries of each list, so that every list of
# at least this many entries holds all of them.
FINDING_ENTRIES = 10
# The extractor that reads a file of each source kind, when the plan means
# the file to be read.
EXTRACTOR_OF_KIND = {"go": "go", "generated-go": "go", "ts": "script",
                     "js": "script", "mjs": "script", "generated-ts": "script",
                     "json": "json"}


def file_size(rng):
    """Returns the target size of an ordinary source file, in bytes."""
    return int(min(150_000, max(400, rng.lognormvariate(math.log(5000),
                                                        0.9))))


def _unique(rng, taken, make):
    name = make()
    while name in taken:
        name = make() + str(rng.randint(2, 99))
    taken.add(name)
    return name


def module_plan(rng, name):
    """Returns the files of module `name` as (path inside the module,
    source kind: "go", "ts", "js", "mjs", "json", "text", "generated-go",
    "generated-ts", read), where `read` says whether the plan means the
    check to read the file: test files, vendored, generated-for-tests and
    built code are written as what the check leaves alone. run_bench.sh
    compares the plan with the files that `words --list-files` names."""
    files = [("module.json", "json", True)]
    style = rng.choices(["go", "web", "mixed"], [55, 20, 25])[0]
    taken = set()

    def noun():
        return _unique(rng, taken, lambda: rng.choice(words.NOUNS))

    if style != "web":
        files.append(("cmd/%s/main.go" % name, "go", True))
        for _ in range(rng.randint(1, 4)):
            pkg = rng.choice(["internal/", "pkg/", ""]) + noun()
            for _ in range(rng.randint(1, 6)):
                base = "%s/%s" % (pkg, noun())
                files.append((base + ".go", "go", True))
                if rng.random() < 0.2:
                    files.append((base + "_test.go", "go", False))
        if rng.random() < 0.04:
            for _ in range(rng.randint(2, 5)):
                files.append(("vendor/example.com/%s/%s.go" % (noun(), noun()),
                              "go", False))
        if rng.random() < 0.03:
            files.append(("testdata/%s.go" % noun(), "go", False))
        files.append(("go.mod", "text", False))
    if style != "go":
        for folder, kind, low, high in [("ui", "ts", 1, 6),
                                        ("ui/components", "ts", 0, 6),
                                        ("web", "js", 0, 4),
                                        ("scripts", "mjs", 0, 2)]:
            for _ in range(rng.randint(low, high)):
                base = "%s/%s" % (folder, noun())
                files.append(("%s.%s" % (base, kind), kind, True))
                if rng.random() < 0.1:
                    files.append(("%s%s%s" % (
                        base, rng.choice([".spec.", ".test."]), kind), kind,
                        False))
        if rng.random() < 0.1:
            files.append(("ui/types.d.ts", "ts", True))
        if rng.random() < 0.05:
            files.append((".eslintrc.js", "js", True))
            files.append(("node_modules/%s/index.js" % noun(), "js", False))
        if rng.random() < 0.03:
            files.append(("dist/bundle.js", "js", False))
    if rng.random() < 0.05:
        files.append(("test/e2e/%s.ts" % noun(), "ts", False))
    if rng.random() < 0.5:
        files.append(("README.md", "text", False))
    if rng.random() < 0.004:
        files.append(("internal/messages/table_gen.go", "generated-go", True))
    if rng.random() < 0.002:
        files.append(("ui/messages.ts", "generated-ts", True))
    return files


class Findings:
    """The retired words and daemon's lines to put into strings, each at a
    byte offset of the module sources; the first file begun at or after
    the offset gets it. Draws from a random generator of its own, so a
    catalogue with findings differs from a clean one of the same seed only
    in the files that hold them (and, since those grow, perhaps by its last
    module)."""

    def __init__(self, seed, count, target):
        self.rng = random.Random("%s/findings" % seed)
        self.words = words.take(words.retired_words(seed), FINDING_ENTRIES)
        self.lines = words.take(words.retired_lines(seed), FINDING_ENTRIES)
        offsets = sorted(self.rng.uniform(0, target) for _ in range(count))
        self.pending = [(o, "word" if i % 2 == 0 else "line",
                         self.rng.randrange(FINDING_ENTRIES))
                        for i, o in enumerate(offsets)]
        self.placed = []

    def due(self, offset):
        """Returns (kind, index) of the next finding due at `offset`, or
        None."""
        if self.pending and self.pending[0][0] <= offset:
            return self.pending.pop(0)[1:]
        return None

    def value(self, kind, index):
        """Returns (string, offset of the found word or line in it, entry
        as listed) for the entry `index` of the list of `kind`."""
        r = self.rng
        if kind == "word":
            entry = self.words[index]
            fields = entry.split(" ")
            seps = [r.choice([" ", " ", " ", " ", "  ", "\n\t", "\n  "])
                    for _ in fields[1:]]
            found = fields[0] + "".join(s + f for s, f in zip(seps, fields[1:]))
            if r.random() < 0.3 and "." not in found:
                found += r.choice(["s", "es"])
            if r.random() < 0.3 and found.isascii():
                found = found.upper() if r.random() < 0.3 else (
                    found[0].upper() + found[1:])
            before = r.choice(["", "the ", "Use the ", "no ", "(", "see "])
            after = r.choice(["", " is gone", " failed to start",
                              ": not ready", ".", ")"])
            return before + found + after, len(before), entry
        daemon, command, argument = self.lines[index]
        entry = "%s %s%s" % (daemon, command, " \u2026" if argument else "")
        if not argument:
            before, after = r.choice([("run `", " laptop` after the reload"),
                                      ("", ""), ("then ", " it again"),
                                      ("Try: ", "")])
            return before + daemon + " " + command + after, len(before), entry
        if r.random() < 0.5:
            before = "Use `"
            text = before + "%s %s check ./x` first" % (daemon, command)
        else:
            before = "Run:\n\n    $ "
            text = before + "%s %s ./%s\n" % (daemon, command,
                                              r.choice(words.NOUNS))
        return text, len(before), entry


class Catalogue:
    """Writes the modules/ tree and keeps its facts for the manifest."""

    def __init__(self, out, seed, size_mb, findings):
        self.out = out
        self.rng = random.Random(seed)
        self.target = int(size_mb * 1_000_000)
        self.findings = Findings(seed, findings, self.target)
        self.pools = sources.Pools(self.rng)
        self.kinds = {k: {"files": 0, "bytes": 0, "strings": 0}
                      for k in ("go", "script", "json")}
        self.skipped = {"files": 0, "bytes": 0}
        self.read_bytes = 0
        self.number = 0
        self.dirs = set()
        self.modules = 0

    def run(self):
        taken = set()
        while self.read_bytes < self.target:
            name = _unique(self.rng, taken, lambda: self.rng.choice(
                [self.rng.choice(words.NOUNS),
                 "%s-%s" % (self.rng.choice(words.NOUNS + words.ADJECTIVES),
                            self.rng.choice(words.NOUNS))]))
            group = self.rng.choice(["platform/", "edge/", "billing/",
                                     "tools/", "labs/"] + [""] * 20)
            self.write_module("modules/" + group + name, name)
            self.modules += 1

    def write_module(self, top, name):
        for path, kind, read in module_plan(self.rng, name):
            self.write_file(top + "/" + path, kind, name, read)

    def write_file(self, rel, kind, module, read):
        self.number += 1
        extractor = EXTRACTOR_OF_KIND.get(kind) if read else None
        due = self.findings.due(self.read_bytes) if extractor else None
        text, count, where = self.render(rel, kind, module, due)
        if kind in ("go", "ts", "js", "mjs") and self.rng.random() < 0.02:
            text = text.replace("\n", "\r\n")
        data = text.encode("utf-8")
        folder = os.path.dirname(rel)
        if folder not in self.dirs:
            os.makedirs(os.path.join(self.out, folder), exist_ok=True)
            self.dirs.add(folder)
        with open(os.path.join(self.out, rel), "wb") as f:
            f.write(data)
        if extractor is None:
            self.skipped["files"] += 1
            self.skipped["bytes"] += len(data)
            return
        facts = self.kinds[extractor]
        facts["files"] += 1
        facts["bytes"] += len(data)
        facts["strings"] += count
        self.read_bytes += len(data)
        if where is not None:
            self.findings.placed.append(dict(where, file=rel))

    def render(self, rel, kind, module, due):
        """Returns (text, strings, the placed finding or None)."""
        rng = self.rng
        finding = None
        if due is not None:
            value, start, entry = self.findings.value(*due)
            finding = {"kind": due[0], "index": due[1], "entry": entry}
        if kind == "json":
            extra = value if finding else None
            text, count = sources.module_json(rng, module, extra,
                                              self.findings.rng)
            literal = json.dumps(extra, ensure_ascii=False) if finding else ""
        elif kind.startswith("generated-"):
            lang = kind.split("-")[1]
            size = min(rng.uniform(300_000, 2_500_000), self.target * 0.05)
            text, count = sources.generated_file(rng, lang, module, size)
            finding = None
        elif kind == "text":
            text, count = words.sentence(rng, 20, 200) + "\n", 0
            finding = None
        else:
            package = os.path.basename(os.path.dirname(rel)).replace("-", "")
            if rel.endswith("/main.go"):
                package = "main"
            block = literal = None
            if finding:
                literal = sources.finding_literal(kind, value)
                block = sources.finding_block(kind, literal)
            text, count = sources.source_file(
                rng, self.pools, kind, package, module, file_size(rng),
                self.number, block, self.findings.rng)
        if finding is None:
            if due is not None:  # Not a file for it: the next one takes it.
                self.findings.pending.insert(0, (0,) + tuple(due))
            return text, count, None
        at = text.index(literal)
        finding["line"] = 1 + text.count("\n", 0, at) + value.count(
            "\n", 0, start)
        return text, count, finding

    def manifest(self, seed, size_mb, findings):
        return {
            "generator": GENERATOR_VERSION, "seed": seed, "size_mb": size_mb,
            "findings": findings, "module_bytes": self.read_bytes,
            "files": sum(k["files"] for k in self.kinds.values()),
            "strings": sum(k["strings"] for k in self.kinds.values()),
            "by_kind": self.kinds, "modules": self.modules,
            "directories": len(self.dirs), "not_read": self.skipped,
            "placed": self.findings.placed,
        }


def write_lists(out, manifest, word_count, line_count):
    """Writes the two lists into `out` and records in `manifest` which of
    the placed findings the lists make findings."""
    seed = manifest["seed"]
    listed = {"word": word_count, "line": line_count}
    with open(os.path.join(out, "retired-words"), "w", encoding="utf-8") as f:
        f.write(words.words_file(
            words.take(words.retired_words(seed), word_count), seed))
    with open(os.path.join(out, "retired-lines"), "w", encoding="utf-8") as f:
        f.write(words.lines_file(
            words.take(words.retired_lines(seed), line_count), seed))
    manifest["lists"] = {"words": word_count, "lines": line_count}
    expected = {k: [p for p in manifest["placed"]
                    if p["kind"] == k and p["index"] < listed[k]]
                for k in listed}
    # A word found ends the run before the daemon's lines are looked at.
    manifest["expected"] = {
        "status": 1 if expected["word"] or expected["line"] else 0,
        "word_findings": len(expected["word"]),
        "line_findings": len(expected["line"]),
    }
    with open(os.path.join(out, MANIFEST), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1, ensure_ascii=False)
        f.write("\n")


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("out", help="the catalogue root to write (must not exist "
                   "or be empty; with --lists-only, an existing catalogue)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--size", type=float, default=10,
                   help="target MB (10^6 bytes) of the module sources that "
                   "the check reads, 10 to 1000 (default 10)")
    p.add_argument("--words", type=int, default=500,
                   help="entries of retired-words (default 500)")
    p.add_argument("--lines", type=int, default=100,
                   help="entries of retired-lines (default 100)")
    p.add_argument("--findings", default="auto",
                   help="retired words and daemon's lines to put into "
                   "strings, alternately; 0 for a clean catalogue; "
                   "'auto' is one per 10 MB, at least 2 (default)")
    p.add_argument("--lists-only", action="store_true",
                   help="rewrite only the two lists of an existing catalogue")
    args = p.parse_args(argv)
    if args.size <= 0 or args.words < 1 or args.lines < 1:
        p.error("--size, --words and --lines must be positive")
    if args.findings == "auto":
        args.findings = max(2, round(args.size / 10))
    elif not args.findings.isdigit():
        p.error("--findings takes a number or 'auto'")
    args.findings = int(args.findings)
    return args


def main(argv):
    args = parse_args(argv)
    try:
        return generate(args)
    except OSError as e:
        sys.exit("gen_catalogue: %s" % e)


def generate(args):
    if args.lists_only:
        with open(os.path.join(args.out, MANIFEST), encoding="utf-8") as f:
            manifest = json.load(f)
        write_lists(args.out, manifest, args.words, args.lines)
        return 0
    if os.path.exists(args.out) and os.listdir(args.out):
        sys.exit("gen_catalogue: %s exists and is not empty" % args.out)
    began = time.monotonic()
    catalogue = Catalogue(args.out, args.seed, args.size, args.findings)
    catalogue.run()
    manifest = catalogue.manifest(args.seed, args.size, args.findings)
    write_lists(args.out, manifest, args.words, args.lines)
    took = time.monotonic() - began
    print("gen_catalogue: %.1f MB in %d files (%d strings) of %d modules, "
          "%d findings placed, in %.1f s (%.1f MB/s)" % (
              manifest["module_bytes"] / 1e6, manifest["files"],
              manifest["strings"], manifest["modules"],
              len(manifest["placed"]), took,
              manifest["module_bytes"] / 1e6 / took), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
