#!/usr/bin/env bash
# Attaches a real client, Neovim's own (headless, with no configuration of
# the user's), to `words lsp` for a file of a small catalogue: the
# diagnostics it shows must be the found words at their ranges with their
# messages, and after an edit of the buffer the new ones. Skips (status 77)
# with the reason when nvim is not installed.
#   tools/nvim_lsp_test.sh WORDS
set -euo pipefail

words=${1:?usage: nvim_lsp_test.sh WORDS}
if ! command -v nvim >/dev/null; then
  echo "nvim_lsp_test: skipped: nvim is not installed (apt-get install neovim)"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/words-nvim.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/cat/modules/a"
printf 'flavor\ncontrol plane\n' >"$tmp/cat/retired-words"
printf 'trel node\n' >"$tmp/cat/retired-lines"
# ü and 😀 before the word: the server counts UTF-16, Neovim shows bytes.
printf 'package a\n\nvar s = "\xc3\xbc\xf0\x9f\x98\x80 flavor"\n' \
  >"$tmp/cat/modules/a/a.go"

want1='2:16-2:22 2 retired-word "flavor" is retired — say it in the glossary'"'"'s word (kelda/hq ADR 0244)'
want2='2:12-2:25 2 retired-word "control plane" is retired — say it in the glossary'"'"'s word (kelda/hq ADR 0244)
2:30-2:36 2 retired-word "flavor" is retired — say it in the glossary'"'"'s word (kelda/hq ADR 0244)'

status=0
WORDS=$words CATALOGUE=$tmp/cat DOC=$tmp/cat/modules/a/a.go \
  RESULT=$tmp/result WANT1=$want1 WANT2=$want2 \
  timeout 60 nvim --headless --clean -u "$here/nvim_lsp_test.lua" \
  >"$tmp/nvim.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "nvim_lsp_test: nvim ended with status $status:"
  cat "$tmp/result" "$tmp/nvim.log" 2>/dev/null || true
  exit 1
fi
cat "$tmp/result"
