#!/usr/bin/env bash
# Writes the reports of the example catalogue (examples/catalogue) in each
# format into examples/reports, with the words command of BUILD_DIR (default
# checks/words/build). The unit tests compare the command's output with
# these files, and the README shows them; run this after a change to what
# the check finds or prints, and review the difference.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
words=${BUILD_DIR:-$here/build}/words
mkdir -p "$here/examples/reports"
for format in text json sarif github; do
  status=0
  "$words" --format="$format" "$here/examples/catalogue" \
    >"$here/examples/reports/catalogue.$format" || status=$?
  if [ "$status" -ne 1 ]; then
    echo "words --format=$format ended with $status, not 1" >&2
    exit 1
  fi
done
