#!/usr/bin/env python3
"""Lays out a catalogue of real code for the benchmark of the words check:
each Debian package's Go sources (below /usr/share/gocode/src) and each npm
package's tree become one module under modules/, copied file by file in
their own layout (symbolic links are left out, so nothing points out of the
catalogue), with a module.json whose descriptions are the package's own.
A few large scripts are also minified beside themselves, as the bundles
that packages ship are: a whole program on one line of several megabytes.
Then real_words.py draws the lists from the catalogue's strings, and the
facts of the sources go to bench-manifest.json. Installing the packages is
left to real_catalogue.sh, timing to run_bench.sh.
"""

import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import real_words  # noqa: E402

GOCODE = "/usr/share/gocode/src/"
MODULES_KEY = ".real/modules"
# The manifest's name, as run_bench.sh reads it.
MANIFEST = "bench-manifest.json"
# Scripts of npm packages that esbuild minifies into NAME.min.js beside
# them, with template literals written as quoted strings, so that each is
# one line (monaco-editor's worker: 5.8 MB on one line).
MINIFIED = {
    "monaco-editor": ["esm/vs/language/typescript/ts.worker.js",
                      "dev/vs/editor/editor.main.js"],
    "typescript": ["lib/typescript.js", "lib/_tsc.js"],
}


def say(text):
    print("real_catalogue: " + text, file=sys.stderr, flush=True)


def module_name(package):
    """Returns the module directory of a package: its name, with the scope
    of an npm package joined by a hyphen (@scope/name gives scope-name)."""
    return package.lstrip("@").replace("/", "-")


def deb_source(name):
    """Returns the source record of an installed Debian package: its
    version, description and the files below GOCODE as (absolute path,
    path inside the module)."""
    fields = subprocess.run(
        ["dpkg-query", "-W", "-f=${Version}\\n${Description}", name],
        capture_output=True, text=True, check=True).stdout
    version, _, description = fields.partition("\n")
    listed = subprocess.run(["dpkg-query", "-L", name], capture_output=True,
                            text=True, check=True).stdout.splitlines()
    files = sorted((p, p[len(GOCODE):]) for p in listed
                   if p.startswith(GOCODE))
    return {"kind": "deb", "name": name, "version": version,
            "description": deb_description(description), "files": files}


def deb_description(text):
    """Returns a Debian description as strings: the synopsis, then each
    paragraph of the long description with its lines joined."""
    lines = text.split("\n")
    out = [lines[0].strip()]
    paragraph = []
    for line in lines[1:] + [" ."]:
        if line.strip() == ".":
            if paragraph:
                out.append(" ".join(paragraph))
            paragraph = []
        else:
            paragraph.append(line.strip())
    return out


def npm_source(npm_dir, pin):
    """Returns the source record of an installed npm package named by pin
    (name@version), with every file of its tree."""
    name = pin.rsplit("@", 1)[0] if pin.rfind("@") > 0 else pin
    top = os.path.join(npm_dir, "node_modules", name)
    with open(os.path.join(top, "package.json"), encoding="utf-8") as f:
        package = json.load(f)
    files = []
    for folder, dirs, names in os.walk(top):
        dirs.sort()
        for n in sorted(names):
            path = os.path.join(folder, n)
            files.append((path, os.path.relpath(path, top)))
    return {"kind": "npm", "name": name, "version": package["version"],
            "description": [package.get("description") or name],
            "files": files}


def module_json(source):
    doc = {"name": source["name"], "version": source["version"],
           "source": source["kind"], "description": source["description"]}
    return json.dumps(doc, indent=2, ensure_ascii=False) + "\n"


def copy_module(source, out):
    """Copies the regular files of `source` into `out`/modules/<name> and
    writes its module.json; returns the module's facts."""
    top = os.path.join("modules", module_name(source["name"]))
    facts = {"name": source["name"], "kind": source["kind"],
             "version": source["version"], "module": top,
             "files": 0, "bytes": 0, "all_files": 0, "all_bytes": 0,
             "links_left_out": 0,
             "by_kind": {k: {"files": 0, "bytes": 0}
                         for k in ("go", "script", "json")}}
    made = set()
    for path, inside in source["files"]:
        if os.path.islink(path):
            facts["links_left_out"] += 1
            continue
        if not os.path.isfile(path) or inside == "module.json":
            continue
        rel = top + "/" + inside
        folder = os.path.dirname(rel)
        if folder not in made:
            os.makedirs(os.path.join(out, folder), exist_ok=True)
            made.add(folder)
        shutil.copyfile(path, os.path.join(out, rel))
        facts["all_files"] += 1
        facts["all_bytes"] += os.path.getsize(path)
    for inside in MINIFIED.get(source["name"], []) if (
            source["kind"] == "npm") else []:
        script = os.path.join(out, top, inside)
        bundle = script.removesuffix(".js") + ".min.js"
        subprocess.run(["esbuild", script, "--minify", "--log-level=error",
                        "--supported:template-literal=false",
                        "--outfile=" + bundle], check=True)
        facts["all_files"] += 1
        facts["all_bytes"] += os.path.getsize(bundle)
    with open(os.path.join(out, top, "module.json"), "w",
              encoding="utf-8") as f:
        text = module_json(source)
        f.write(text)
    facts["all_files"] += 1
    facts["all_bytes"] += len(text.encode("utf-8"))
    return facts


def count_read(facts, out, words_bin):
    """Counts the files of each source that the check reads, and their
    bytes, by extractor, from the check's own list of them."""
    by_module = {f["module"]: f for f in facts}
    for rel, kind in real_words.read_files(out, words_bin):
        fact = by_module[rel.split("/", 2)[0] + "/" + rel.split("/", 2)[1]]
        size = os.path.getsize(os.path.join(out, rel))
        for place in (fact, fact["by_kind"][kind]):
            place["files"] += 1
            place["bytes"] += size


def build_modules(args, key):
    """Lays out modules/ anew in a scratch directory and puts it in place;
    returns the facts of the sources in the order given."""
    scratch = os.path.join(args.out, "modules.tmp")
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    sources = []
    for name in args.deb:
        sources.append(("deb", name))
    for pin in args.npm:
        sources.append(("npm", pin))
    facts = []
    for kind, name in sources:
        began = time.monotonic()
        source = (deb_source(name) if kind == "deb"
                  else npm_source(args.npm_dir, name))
        fact = copy_module(source, scratch)
        facts.append(fact)
        say("%s %s %s: %.1f MB in %d files (%.1f s)" % (
            kind, fact["name"], fact["version"], fact["all_bytes"] / 1e6,
            fact["all_files"], time.monotonic() - began))
    # The module trees themselves are the contents of modules.tmp/modules.
    modules = os.path.join(args.out, "modules")
    shutil.rmtree(modules, ignore_errors=True)
    os.rename(os.path.join(scratch, "modules"), modules)
    os.rmdir(scratch)
    count_read(facts, args.out, args.words)
    with open(os.path.join(args.out, ".real", "sources.json"), "w",
              encoding="utf-8") as f:
        json.dump(facts, f, indent=1)
    with open(os.path.join(args.out, MODULES_KEY), "w") as f:
        f.write(key + "\n")
    return facts


def modules_key(args):
    """The key of modules/: what was asked for and the code that copies it,
    so a changed list or copier lays the modules out again."""
    h = hashlib.sha1()
    for item in args.deb + ["--"] + args.npm:
        h.update(item.encode() + b"\n")
    with open(os.path.abspath(__file__), "rb") as f:
        h.update(f.read())
    return h.hexdigest()[:16]


def sources_of(args):
    """Returns the facts of modules/, laying it out when its key is stale."""
    key = modules_key(args)
    try:
        with open(os.path.join(args.out, MODULES_KEY)) as f:
            fresh = f.read().strip() == key
        with open(os.path.join(args.out, ".real", "sources.json")) as f:
            facts = json.load(f)
    except OSError:
        fresh = False
    if fresh:
        say("modules/ is up to date; not copied again")
        return facts
    return build_modules(args, key)


def manifest(facts, lists):
    kinds = {"deb": {}, "npm": {}}
    for kind in kinds:
        mine = [f for f in facts if f["kind"] == kind]
        kinds[kind] = {"modules": len(mine),
                       "files": sum(f["files"] for f in mine),
                       "bytes": sum(f["bytes"] for f in mine)}
    return {
        "catalogue": "real",
        "module_bytes": sum(f["bytes"] for f in facts),
        "files": sum(f["files"] for f in facts),
        # How many strings the files hold is what the check itself counts.
        "strings": None,
        "modules": len(facts),
        "by_source": kinds,
        "by_kind": {k: {n: sum(f["by_kind"][k][n] for f in facts)
                        for n in ("files", "bytes")}
                    for k in ("go", "script", "json")},
        "all_files": sum(f["all_files"] for f in facts),
        "all_bytes": sum(f["all_bytes"] for f in facts),
        "sources": facts,
        "lists": lists,
        "expected": {"status": None, "word_findings": None,
                     "line_findings": None},
    }


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("out", help="the catalogue root")
    p.add_argument("--deb", action="append", default=[],
                   help="an installed Debian package to copy (repeated)")
    p.add_argument("--npm", action="append", default=[],
                   help="an npm package as name@version (repeated)")
    p.add_argument("--npm-dir", help="where the npm packages are installed")
    p.add_argument("--words", required=True,
                   help="the words command, which says which files it reads")
    p.add_argument("--dictionary", required=True,
                   help="a word list, one a line: retired words are taken "
                   "only from its lower-case words")
    args = p.parse_args(argv)
    if args.npm and not args.npm_dir:
        p.error("--npm needs --npm-dir")
    if not args.deb and not args.npm:
        p.error("no package given")
    return args


def main(argv):
    args = parse_args(argv)
    os.makedirs(os.path.join(args.out, ".real"), exist_ok=True)
    try:
        facts = sources_of(args)
        lists = real_words.write_lists(args.out, facts, args.dictionary,
                                       args.words, say)
        with open(os.path.join(args.out, MANIFEST), "w",
                  encoding="utf-8") as f:
            json.dump(manifest(facts, lists), f, indent=1,
                      ensure_ascii=False)
            f.write("\n")
    except (OSError, subprocess.CalledProcessError, ValueError) as e:
        sys.exit("real_catalogue: %s" % e)
    m = manifest(facts, lists)
    say("%.1f MB in %d files of %d modules read by the check "
        "(%.1f MB in %d files in all)" % (
            m["module_bytes"] / 1e6, m["files"], m["modules"],
            m["all_bytes"] / 1e6, m["all_files"]))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
