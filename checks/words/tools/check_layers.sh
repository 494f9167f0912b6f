#!/usr/bin/env bash
# Fails when a file of the check includes one that the table below does not
# allow its folder to include, and prints each such include. The folders
# are the stages a file goes through; which may include which is a table of
# arrows, not a ranking, so that siblings (extract/ and match/, messages/
# and report/) stay apart and a stage sees only what it needs of another
# (report/ sees the outcome, not the walk). tests/, fuzz/, bench/ and the
# folders without code stand outside and may include anything.
#   tools/check_layers.sh [DIR]   checks DIR (default: checks/words)
#   tools/check_layers.sh --table prints the table
set -euo pipefail

# The table: for each folder, what its files may include besides the files
# of their own folder. An entry that ends in "/" is the files of that
# folder (not of the folders below it), any other entry one file; "*" is
# anything in the table. "." is the top folder, the programs: main.*,
# command.*, words.cc and main_test.cc.
declare -A may=(
  [platform]="platform/"
  [lang]="lang/ platform/"
  [lang/go]="lang/ platform/"
  [lang/json]="lang/ platform/"
  [extract]="lang/ lang/go/ lang/json/ platform/"
  # The string views it searches; no files, no messages.
  [match]="platform/"
  # The check makes each finding whole, its finding line included, since
  # the order of the lines is the order of the findings; and the readers of
  # the lists fault with the lines that name a bad entry. messages.h itself
  # sees nothing of the check (the outcome's fault lines are fault_lines.h).
  [check]="extract/ match/ lang/ lang/go/ lang/json/ platform/ messages/messages.h"
  # messages/ makes the lines, report/ prints them: report/ may include
  # messages/, never the other way round.
  [messages]="check/outcome.h match/ lang/json/ platform/"
  [report]="check/outcome.h messages/ match/ lang/json/ platform/"
  # The language server, an edge like report/: it checks an editor's text
  # with the check's own parts and sends what they found.
  [lsp]="check/ extract/ match/ messages/ lang/ lang/json/ platform/"
  [.]="*"
  [testing]="*"
)
# The folders with code of their own that stand outside the table.
outside="tests fuzz bench tools examples cmake packaging"

# Includes that break the table and are being removed, each as "FILE
# INCLUDED" under a comment that names its owner and why it still stands,
# for a change that cannot remove one at once. They are printed but do not
# fail the check. When the include goes, delete its line; keep the list
# empty otherwise.
known=(
)

if [ "${1:-}" = --table ]; then
  for folder in $(printf '%s\n' "${!may[@]}" | sort); do
    printf '%-10s may include %s\n' "$folder/" "${may[$folder]}"
  done
  exit 0
fi

dir=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$dir"

# folderOf FILE: the folder of a file relative to DIR ("." for the top).
folderOf() {
  case $1 in
    */*) echo "${1%/*}" ;;
    *) echo . ;;
  esac
}

# allows FOLDER INCLUDED: whether the table lets FOLDER include INCLUDED.
allows() {
  local theirs entry entries
  theirs=$(folderOf "$2")
  [ "$theirs" = "$1" ] && return 0
  [ -n "${may[$theirs]+set}" ] || return 1
  read -ra entries <<<"${may[$1]}"
  for entry in "${entries[@]}"; do
    case $entry in
      '*' | "$2" | "$theirs/") return 0 ;;
    esac
  done
  return 1
}

# The sources: every .h and .cc below DIR but those outside the table and
# the build trees (a folder holding a CMakeCache.txt).
sources() {
  local prune=() top
  for top in $outside; do prune+=(-path "./$top" -prune -o); done
  for top in */; do
    [ -f "$top/CMakeCache.txt" ] && prune+=(-path "./${top%/}" -prune -o)
  done
  find . "${prune[@]}" \( -name '*.h' -o -name '*.cc' \) -print |
    sed 's|^\./||' | sort
}

bad=0
checked=0
allowed=0
declare -A met=()
while IFS= read -r file; do
  own=$(folderOf "$file")
  if [ -z "${may[$own]+set}" ]; then
    echo "check_layers: $file stands in $own/, a folder that the table does not name" >&2
    bad=1
    continue
  fi
  checked=$((checked + 1))
  while IFS= read -r included; do
    [ -f "$included" ] || continue  # a system or generated header
    allows "$own" "$included" && continue
    if printf '%s\n' "${known[@]}" | grep -qxF "$file $included"; then
      echo "check_layers: $file includes $included, which $own/ may not include (known, being removed)"
      met["$file $included"]=1
      allowed=$((allowed + 1))
    else
      echo "check_layers: $file includes $included, which $own/ may not include" >&2
      bad=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(sources)

for entry in "${known[@]}"; do
  [ -z "${met[$entry]+set}" ] || continue
  read -r file included <<<"$entry"
  echo "check_layers: $file no longer includes $included: delete it from the known includes"
done

[ "$bad" -eq 0 ] || exit 1
if [ "$allowed" -eq 0 ]; then
  echo "check_layers: $checked files include only what the table allows"
else
  echo "check_layers: $checked files include only what the table allows, but for $allowed known includes being removed"
fi
