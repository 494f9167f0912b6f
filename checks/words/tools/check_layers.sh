#!/usr/bin/env bash
# Fails when a file of the check includes one of a stage above its own, or
# of another folder of the same stage: the stages depend only downwards.
# From the bottom: platform, lang, lang/go and lang/json, messages, extract,
# match, check, report, main.* and command.* (the programs' library),
# testing, and the programs themselves (words.cc, main_test.cc). tests/,
# fuzz/ and bench/ stand outside and may include anything.
#   tools/check_layers.sh [DIR]   (default: checks/words)
set -euo pipefail
dir=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$dir"

# rank FILE: the stage of a file, by its folder; prints nothing for a file
# outside the stages.
rank() {
  case $1 in
    platform/*) echo 0 ;;
    lang/go/* | lang/json/*) echo 2 ;;
    lang/*) echo 1 ;;
    messages/*) echo 3 ;;
    extract/*) echo 4 ;;
    match/*) echo 5 ;;
    check/*) echo 6 ;;
    report/*) echo 7 ;;
    main.h | main.cc | command.h | command.cc) echo 8 ;;
    testing/*) echo 9 ;;
    words.cc | main_test.cc) echo 10 ;;
  esac
}

bad=0
checked=0
while IFS= read -r file; do
  own=$(rank "$file")
  [ -n "$own" ] || continue
  checked=$((checked + 1))
  while IFS= read -r included; do
    [ -f "$included" ] || continue  # a system or generated header
    theirs=$(rank "$included")
    [ -n "$theirs" ] || continue
    if [ "$(dirname "$included")" = "$(dirname "$file")" ]; then continue; fi
    if [ "$theirs" -ge "$own" ]; then
      echo "check_layers: $file includes $included, a stage not below its own" >&2
      bad=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cc' | sed 's|^\./||' | sort)

[ "$bad" -eq 0 ] || exit 1
echo "check_layers: $checked files include only stages below their own"
