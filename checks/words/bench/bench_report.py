#!/usr/bin/env python3
"""Prints the tables of a benchmark run from the results that run_bench.sh
gathered: one row per run, then the ratios that the speed targets are stated
in. Each row of the input is tab-separated: size, words, lines, mode, wall
seconds, CPU seconds, peak kB, status, module bytes, strings, files, the
expected status, word findings and line findings, and the last line that the
words command printed. Measuring is left to run_bench.sh.
"""

import re
import sys

FIELDS = ("size words lines mode wall cpu peak status bytes strings files "
          "want_status want_words want_lines note").split()
_CLEAN = re.compile(r"(?:none in the|extracted) (\d+) strings of (\d+) files")
_FOUND = re.compile(r"^words: (\d+) (use\(s\)|daemon's line\(s\))")


def known(value):
    """Says whether a figure of the manifest is known: a catalogue of real
    code does not know its strings nor its findings ("None")."""
    return value.isdigit()


def order(words):
    """The order of word counts: numbers first, by size, then the names of
    lists (as "none")."""
    return (0, int(words), "") if known(words) else (1, 0, words)


def note(run):
    """Says whether a run of the words command gave what the catalogue
    holds: its strings and files when clean, its findings otherwise."""
    if run["mode"].startswith("rg"):
        return ""
    text = run["note"]
    clean = _CLEAN.search(text)
    found = _FOUND.search(text)
    if run["status"] == "2" or not (clean or found):
        return "fault: " + text
    if not known(run["want_words"]):
        if clean and clean.group(2) != run["files"]:
            return "counted %s files, catalogue has %s" % (clean.group(2),
                                                           run["files"])
        return ("%s strings" % clean.group(1) if clean else
                "%s %s found" % (found.group(1), "words" if found.group(
                    2).startswith("use") else "lines"))
    want_findings = int(run["want_words"]) or int(run["want_lines"])
    if clean:
        got = (int(clean.group(1)), int(clean.group(2)))
        want = (int(run["strings"]), int(run["files"]))
        if want_findings:
            return "no findings, %d expected" % want_findings
        return "ok" if got == want else (
            "counted %d strings of %d files, catalogue has %d of %d" %
            (got + want))
    kind = "words" if found.group(2).startswith("use") else "lines"
    wanted = int(run["want_" + kind])
    return "%s %s found%s" % (found.group(1), kind, "" if wanted == int(
        found.group(1)) else ", %d expected" % wanted)


def table(runs):
    print("| MB | words | run | wall s | MB/s | M strings/s | CPU % | "
          "peak MB | status | note |")
    print("|---:|---:|---|---:|---:|---:|---:|---:|---:|---|")
    for r in runs:
        wall = float(r["wall"])
        strings = "" if r["mode"].startswith("rg") or not known(
            r["strings"]) else "%.2f" % (int(r["strings"]) / wall / 1e6)
        print("| %s | %s | %s | %.3f | %.0f | %s | %.0f | %.0f | %s | %s |" % (
            r["size"], r["words"], r["mode"], wall,
            int(r["bytes"]) / wall / 1e6, strings,
            100 * float(r["cpu"]) / wall, int(r["peak"]) / 1024,
            r["status"], note(r)))


def ratios(runs):
    """Prints, per size and word count, the ratios of wall times that the
    targets compare, and per size how the check's time grows with words."""
    wall = {(r["size"], r["words"], r["mode"]): float(r["wall"])
            for r in runs}
    pairs = [("check", "extract"), ("extract1", "extract"),
             ("straightforward", "check"), ("check", "rg"), ("check", "rg1"),
             ("check1", "rg1"), ("check", "rgF")]
    present = {r["mode"] for r in runs}
    pairs = [p for p in pairs if set(p) <= present]
    print("\n| MB | words | " + " | ".join("%s / %s" % p for p in pairs) +
          " |")
    print("|---:|---:|" + "---:|" * len(pairs))
    keys = sorted({(r["size"], r["words"]) for r in runs},
                  key=lambda k: (float(k[0]), order(k[1])))
    for size, count in keys:
        cells = []
        for a, b in pairs:
            x, y = wall.get((size, count, a)), wall.get((size, count, b))
            cells.append("%.2f" % (x / y) if x and y else "")
        print("| %s | %s | %s |" % (size, count, " | ".join(cells)))
    for size in sorted({k[0] for k in keys}, key=float):
        counts = sorted({int(k[1]) for k in keys
                         if k[0] == size and known(k[1])})
        if len(counts) < 2:
            continue
        low, high = (str(counts[0]), str(counts[-1]))
        x, y = wall.get((size, high, "check")), wall.get((size, low, "check"))
        if x and y:
            print("\n%s MB: the check with %s words takes %.2f\u00d7 its time "
                  "with %s." % (size, high, x / y, low))


def main(path):
    with open(path, encoding="utf-8") as f:
        runs = [dict(zip(FIELDS, line.rstrip("\n").split("\t")))
                for line in f if line.strip()]
    table(runs)
    ratios(runs)


if __name__ == "__main__":
    main(sys.argv[1])
