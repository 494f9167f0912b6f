#!/usr/bin/env bash
# Tests tools/check_layers.sh on copies of the check's sources: the sources
# as they are pass, and each row plants one include (or file) that breaks
# the table and must be refused with status 1 and exactly the line that
# names it on standard error. Exits 1 when a row fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/words-layers-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# fresh: a copy of the sources in $tmp/tree, without the build trees.
fresh() {
  rm -rf "$tmp/tree"
  mkdir "$tmp/tree"
  local entry
  for entry in "$here"/*; do
    [ -f "$entry/CMakeCache.txt" ] && continue
    cp -R "$entry" "$tmp/tree/"
  done
  # A header of the tests, for a product file to include.
  mkdir -p "$tmp/tree/tests"
  : >"$tmp/tree/tests/planted.h"
}

failed=0
# run NAME WANT-STATUS WANT-ERR: runs the check on $tmp/tree and compares
# its status and its whole standard error.
run() {
  local name=$1 want=$2 wantErr=$3 status=0
  bash "$here/tools/check_layers.sh" "$tmp/tree" >"$tmp/out" 2>"$tmp/err" ||
    status=$?
  if [ "$status" = "$want" ] && [ "$(cat "$tmp/err")" = "$wantErr" ]; then
    echo "check_layers_test: $name: ok"
  else
    printf 'check_layers_test: %s: FAILED: status %s, want %s\n  want:\n%s\n  got:\n%s\n' \
      "$name" "$status" "$want" "$wantErr" "$(cat "$tmp/err")"
    failed=1
  fi
}

fresh
run "the sources as they are" 0 ""

# Each row: FILE (created when missing), the line planted at its end, and
# the line the check must print.
rows=(
  "match/finding.h|#include \"messages/messages.h\"|match/finding.h includes messages/messages.h, which match/ may not include"
  "report/report.h|#include \"check/check.h\"|report/report.h includes check/check.h, which report/ may not include"
  "extract/text.h|#include \"match/finding.h\"|extract/text.h includes match/finding.h, which extract/ may not include"
  "messages/messages.h|#include \"report/report.h\"|messages/messages.h includes report/report.h, which messages/ may not include"
  "lang/go/scanner.h|#  include \"lang/json/reader.h\"|lang/go/scanner.h includes lang/json/reader.h, which lang/go/ may not include"
  "lsp/server.h|#include \"report/report.h\"|lsp/server.h includes report/report.h, which lsp/ may not include"
  "check/check.h|#include \"lsp/server.h\"|check/check.h includes lsp/server.h, which check/ may not include"
  "main.cc|#include \"tests/planted.h\"|main.cc includes tests/planted.h, which ./ may not include"
  "platform/more/bytes.h|// a folder of its own|platform/more/bytes.h stands in platform/more/, a folder that the table does not name"
)
for row in "${rows[@]}"; do
  IFS='|' read -r file planted line <<<"$row"
  fresh
  mkdir -p "$tmp/tree/$(dirname "$file")"
  echo "$planted" >>"$tmp/tree/$file"
  run "$file: $planted" 1 "check_layers: $line"
done
exit "$failed"
