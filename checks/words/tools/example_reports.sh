#!/usr/bin/env bash
# Writes the reports of the example catalogue (examples/catalogue) in each
# format into examples/reports, with the words command of BUILD_DIR (default
# checks/words/build). The unit tests compare the command's output with
# these files, and the README shows them; run this after a change to what
# the check finds or prints, and review the difference. It runs in
# examples/, so the reports name their root "catalogue" wherever the
# checkout stands.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
words=$(cd "${BUILD_DIR:-$here/build}" && pwd)/words
mkdir -p "$here/examples/reports"
cd "$here/examples"
for format in text json sarif github; do
  status=0
  "$words" --format="$format" catalogue >"reports/catalogue.$format" ||
    status=$?
  if [ "$status" -ne 1 ]; then
    echo "words --format=$format ended with $status, not 1" >&2
    exit 1
  fi
done
