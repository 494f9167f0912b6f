"""The sources of a synthetic catalogue: Go files, TypeScript and JavaScript
files and module.json descriptions, each with the number of strings that
the check gathers from it, counted from the slots of the templates
(catalogue_templates.py) that make them. Templates are rendered into a pool
once per catalogue and files are put together from the pool, which is what
makes a gigabyte take a minute; the placeholders @@ (a number per file) and
@M@ (the module's name) make the copies differ. Layout, sizes and where
findings go are left to gen_catalogue.py.
"""

import json
import re

from catalogue_templates import (GO_TEMPLATES, SCRIPT_TEMPLATES,
                                 TS_ONLY_TEMPLATES)
from catalogue_words import (ADJECTIVES, NOUNS, VERBS, identifier, message,
                             sentence)

# The slots that make a string of their own; «J» joins the one before it.
_COUNTING = set("SWTBH")
_SLOT = re.compile("\u00ab(.)\u00bb")

_GO_NUMBERS = ["0", "1", "42", "0x1F", "0xff", "1_000", "1_000_000", "0o755",
               "0755", "0b1010", "3.14", "1e9", "6.02e23", "0x1p-2", "2i",
               "1.5i", ".5", "1E6", "0X_FF", "64", "1024"]
_GO_RUNES = [r"'a'", r"'\n'", r"'\''", r"'\\'", "'\u00e9'", r"'\x7f'",
             r"'\u00e9'", "'\"'", r"'0'", r"'9'", r"'_'", r"'\t'", "'\u65e5'"]
_SCRIPT_NUMBERS = ["0", "1", "2", "10", "100", "0.5", "1e3", "0xff", "1_000"]
_EXPRESSIONS = ["name", "user.name", "count + 1", "items.length",
                "fmt(value, 2)", "{ a: 1 }.a", "id", "site.host", "i"]


def comment(rng):
    """Returns a comment's text: plain words with quotes and apostrophes."""
    text = sentence(rng)
    roll = rng.random()
    if roll < 0.2:
        text += " Don't " + rng.choice(VERBS) + " it."
    elif roll < 0.3:
        text += ' See "' + rng.choice(NOUNS) + '" and `' + rng.choice(
            VERBS) + "`."
    return text


def go_string(rng, module):
    """Returns an interpreted Go literal, now and then with escapes."""
    value = message(rng, module)
    roll = rng.random()
    if roll < 0.15:
        value += r"\n"
    elif roll < 0.2:
        value = r"\"" + value + r"\""
    elif roll < 0.23:
        value = r"\t" + value
    elif roll < 0.25:
        value += rng.choice([r" \u00e9", r" \x41", r"\u2014"])
    elif roll < 0.26:
        value += r"\xff"
    return '"' + value + '"'


def go_raw(rng):
    """Returns a raw Go literal over several lines."""
    lines = [sentence(rng) for _ in range(rng.randint(2, 6))]
    lines.insert(1, '  -%s "%s"' % (rng.choice(NOUNS), rng.choice(NOUNS)))
    return "`" + "\n".join(lines) + "\n`"


def go_tag(rng):
    name = rng.choice(NOUNS)
    if rng.random() < 0.5:
        return '`json:"%s,omitempty"`' % name
    return '`json:"%s" yaml:"%s"`' % (name, name)


def script_string(rng, module, quote=None):
    """Returns a literal in single or double quotes, escapes undecoded."""
    value = message(rng, module)
    if rng.random() < 0.1:
        value += r"\n"
    quote = quote or rng.choice("''\"")
    return quote + value.replace(quote, "\\" + quote) + quote


def template(rng, module):
    """Returns a backquoted literal with one or two interpolations."""
    parts = message(rng, module).replace("`", "\\`").split(" ")
    for _ in range(rng.randint(1, 2)):
        parts.insert(rng.randrange(len(parts) + 1),
                     "${" + rng.choice(_EXPRESSIONS) + "}")
    return "`" + " ".join(parts) + "`"


def html_template(rng):
    """Returns a backquoted literal over lines, holding a nested template
    and quotes inside an interpolation (text of the interpolation, not
    literals)."""
    noun = rng.choice(NOUNS)
    return ("`\n    <section class=\"%s\">\n      <h2>${title}</h2>\n"
            "      <ul>${items.map((i) => `<li class='${i.kind}'>${i.name}"
            "</li>`).join('')}</ul>\n      <p>%s</p>\n    </section>\n  `"
            % (noun, sentence(rng)))


def _go_fill(rng, kind, module):
    if kind in "SJ":
        return go_string(rng, module)
    fills = {"W": go_raw, "T": go_tag, "C": comment}
    if kind in fills:
        return fills[kind](rng)
    if kind == "R":
        return rng.choice(_GO_RUNES)
    if kind == "N":
        return rng.choice(_GO_NUMBERS)
    return identifier(rng, upper=(kind == "U"))


def _script_fill(rng, kind, module):
    if kind == "S":
        return script_string(rng, module)
    if kind == "J":
        roll = rng.random()
        return template(rng, module) if roll < 0.2 else script_string(
            rng, module)
    if kind == "B":
        return template(rng, module)
    if kind == "H":
        return html_template(rng)
    if kind == "C":
        return comment(rng)
    if kind == "N":
        return rng.choice(_SCRIPT_NUMBERS)
    return identifier(rng, upper=(kind == "U"))


def render(rng, text, fill, typed=True):
    """Fills the slots of template `text` and returns (source, strings).
    «: type» and «private » are kept for TypeScript (`typed`) and dropped
    otherwise."""
    text = re.sub("\u00ab([:p][^\u00bb]*)\u00bb",
                  lambda m: m.group(1) if typed else "", text)
    count = 0

    def one(match):
        nonlocal count
        kind = match.group(1)
        count += kind in _COUNTING
        return fill(rng, kind, "@M@")

    return _SLOT.sub(one, text), count


def _check_block(text):
    # Only the generator's findings may hold a z or a q (the retired words'
    # mark); "qir" is the operator's command, which no list retires.
    bare = text.lower().replace("qir ", "")
    assert "z" not in bare and "q" not in bare, text


class Pools:
    """Rendered blocks of each language, as (source, strings)."""

    def __init__(self, rng, size=2500):
        go = [render(rng, rng.choice(GO_TEMPLATES), _go_fill)
              for _ in range(size)]
        ts = [render(rng, rng.choice(SCRIPT_TEMPLATES + TS_ONLY_TEMPLATES),
                     _script_fill) for _ in range(size)]
        js = [render(rng, rng.choice(SCRIPT_TEMPLATES), _script_fill,
                     typed=False) for _ in range(size)]
        for text, _ in go + ts + js:
            _check_block(text)
        self.blocks = {"go": go, "ts": ts, "js": js}


def _go_header(rng, package, module):
    imports = rng.sample(["context", "errors", "fmt", "io", "log", "os",
                          "sort", "strconv", "strings", "sync", "time",
                          "net/http", "encoding/json", "path/filepath"],
                         rng.randint(2, 7))
    if rng.random() < 0.4:
        imports.append("example.com/%s/internal/%s" % (module,
                                                       rng.choice(NOUNS)))
    head = "// Package %s %s\npackage %s\n\n" % (package, sentence(rng),
                                                 package)
    if len(imports) == 1:
        return head + 'import "%s"\n\n' % imports[0], 1
    lines = "".join('\t"%s"\n' % i for i in imports)
    return head + "import (\n" + lines + ")\n\n", len(imports)


def _script_header(rng, kind, module):
    count = rng.randint(0, 4)
    lines = ["// %s\n" % comment(rng)]
    for _ in range(count):
        path = rng.choice(["./%s" % rng.choice(NOUNS), "node:path",
                           "../%s/%s" % (module, rng.choice(NOUNS))])
        names = ", ".join(identifier(rng) for _ in range(rng.randint(1, 3)))
        q = rng.choice("'\"")
        lines.append("import { %s } from %s%s%s;\n" % (names, q, path, q))
    return "".join(lines) + "\n", count


def finding_literal(kind, value):
    """Returns `value` written as one literal of a Go ("go") or script file:
    a raw or backquoted literal when it spans lines, else a quoted one.
    REQUIRES: no backslash in `value`, no backquote when it spans lines."""
    if "\n" in value:
        return "`" + value + "`"
    if kind == "go":
        return '"' + value.replace('"', '\\"') + '"'
    return "'" + value.replace("'", "\\'") + "'"


def finding_block(kind, literal):
    """Returns a block that shows `literal` as one string of its own."""
    if kind == "go":
        return "func hint@@() string {\n\treturn %s\n}\n\n" % literal
    return "export const hint@@ = %s;\n\n" % literal


def source_file(rng, pools, kind, package, module, target, number,
                finding=None, place=None):
    """Returns (source, strings) of a Go ("go") or script ("ts", "js",
    "mjs") file of about `target` bytes, header included. `finding`, when
    given, is one more block of one string, put among the others at a place
    that `place` (a random generator of its own) picks, so that the rest of
    the file is what it would be without it."""
    if kind == "go":
        head, count = _go_header(rng, package, module)
        blocks = pools.blocks["go"]
    else:
        head, count = _script_header(rng, kind, module)
        blocks = pools.blocks["ts" if kind == "ts" else "js"]
    parts = [head]
    size = len(head)
    while size < target:
        text, strings = blocks[rng.randrange(len(blocks))]
        parts.append(text)
        size += len(text)
        count += strings
    if finding is not None:
        parts.insert(1 + place.randrange(len(parts)), finding)
        count += 1
    body = "".join(parts).replace("@@", str(number)).replace("@M@", module)
    return body, count


def generated_file(rng, kind, module, target):
    """Returns (source, strings) of a big generated table of messages (a
    Go map, or an object of a script), of about `target` bytes."""
    rows = []
    size = 0
    while size < target:
        key = "%s.%s.%s" % (module, rng.choice(NOUNS), rng.choice(VERBS))
        value = message(rng, module)
        row = ('\t"%s": "%s",\n' if kind == "go" else "  '%s': \"%s\",\n") % (
            key, value)
        rows.append(row)
        size += len(row)
    if kind == "go":
        head = ("// Code generated by msgtool. DO NOT EDIT.\n\npackage "
                "messages\n\nvar Table = map[string]string{\n")
        return head + "".join(rows) + "}\n", 2 * len(rows)
    head = "// Generated by msgtool; do not edit.\nexport const table = {\n"
    return head + "".join(rows) + "};\n", 2 * len(rows)


def _described(value, described=False):
    """Counts the strings that stand under a "description" member."""
    if isinstance(value, dict):
        return sum(_described(v, k == "description") for k, v in value.items())
    if isinstance(value, list):
        return sum(_described(v, described) for v in value)
    return 1 if described and isinstance(value, str) else 0


def module_json(rng, module, extra=None, place=None):
    """Returns (source, strings) of a module's module.json; `extra`, when
    given, is one more description, put among the commands where `place`
    (a random generator of its own) says."""
    commands = []
    for verb in rng.sample(VERBS, rng.randint(1, 12)):
        command = {"name": verb, "description": message(rng, module)}
        if rng.random() < 0.2:
            command["description"] = [sentence(rng), sentence(rng)]
        if rng.random() < 0.3:
            command["flags"] = {rng.choice(NOUNS): {
                "type": "string", "default": rng.choice(ADJECTIVES),
                "description": sentence(rng)}}
        commands.append(command)
    if extra is not None:
        commands.insert(place.randrange(len(commands) + 1),
                        {"name": "hint", "description": extra})
    doc = {"name": module, "version": "%d.%d.%d" % (
        rng.randint(0, 4), rng.randint(0, 20), rng.randint(0, 9)),
        "description": sentence(rng, 6, 20), "owners": [rng.choice(NOUNS)],
        "commands": commands}
    if rng.random() < 0.3:
        doc["links"] = {"docs": "https://%s.example.com/docs" % module}
    text = json.dumps(doc, indent=2, ensure_ascii=False) + "\n"
    return text, _described(doc)
