# shellcheck shell=bash disable=SC2034  # rg_select is for the sourcing script
# What ripgrep is given in the benchmarks of the words check, so that its
# search means what the check's does: the same words and daemon's lines as
# patterns, over the same files. Sourced by run_bench.sh and
# side_by_side.sh.

# rg_patterns ROOT DIR: the patterns that ripgrep looks for, one a line,
# into DIR/patterns: each retired word of ROOT as the check reads it (fields
# quoted, any white space between them, no regard to case) and each daemon's
# line as daemon, white space, command (case kept); with case folded for
# hundreds of words it is much slower than a search for fixed strings, so
# the entries as fixed strings (fields joined with one blank, case kept) go
# to DIR/fixed.
rg_patterns() {
  python3 - "$1" "$2/patterns" "$2/fixed" <<'EOF'
import sys
def quote(s):
    return "".join("\\" + c if c in "\\.+*?()|[]{}^$" else c for c in s)
def entries(path):
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if line and not line.startswith("#"):
            yield line
root, regex, fixed = sys.argv[1:]
with open(regex, "w") as rx, open(fixed, "w") as fx:
    for word in entries(root + "/retired-words"):
        fields = word.split()
        print("(?i)" + r"\s+".join(quote(f) for f in fields), file=rx)
        print(" ".join(fields), file=fx)
    for line in entries(root + "/retired-lines"):
        daemon, command = line.removesuffix(" \u2026").split()
        print(quote(daemon) + r"\s+" + quote(command), file=rx)
        print(daemon + " " + command, file=fx)
EOF
}

# ripgrep reads exactly the files that the check reads: the same names,
# and none below the directories that the check skips.
rg_select=(--no-config --no-ignore --hidden --no-messages
           -g '*.go' -g '*.ts' -g '*.js' -g '*.mjs' -g 'module.json'
           -g '!*_test.go' -g '!*.test.*' -g '!*.spec.*'
           -g '!{.git,dist,test,tests,vendor,testdata,node_modules}/')

