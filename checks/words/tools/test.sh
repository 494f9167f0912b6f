#!/usr/bin/env bash
# Installs what is missing, builds the check and runs all its tests with
# ctest: the project's unit tests, the tests of these scripts and the test
# program over this catalogue. A test that ctest skips is shown with the
# reason it gave (the last line it printed) beside its name, and each case
# of the unit tests that skipped itself with its own reason, so that a
# skip is never silent. Extra arguments go to ctest.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/tools/deps.sh"
"$here/tools/build.sh"
log=$build/Testing/Temporary/LastTest.log

# reasonOf NAME: the last line that the test NAME printed in ctest's log.
reasonOf() {
  awk -v name="$1" '
    $2 == "Testing:" && $3 == name { inTest = 1; next }
    inTest && $0 == "Output:" { getline; inOutput = 1; next }
    inOutput && $0 == "<end of output>" { print last; exit }
    inOutput && NF { last = $0 }' "$log"
}

# Copies ctest's output, with the reason after each skipped test's name.
# ctest moves its log into place only as it exits, after it has printed
# the list of the tests that did not run, so that list is held back until
# ctest's output ends and only then given its reasons.
withReasons() {
  local line reason held=()
  while IFS= read -r line; do
    if [ ${#held[@]} -gt 0 ] || [ "$line" = "The following tests did not run:" ]; then
      held+=("$line")
    else
      printf '%s\n' "$line"
    fi
  done
  for line in "${held[@]}"; do
    if [[ $line =~ ^([[:space:]]*[0-9]+ - )(.+)' (Skipped)'$ ]]; then
      reason=$(reasonOf "${BASH_REMATCH[2]}")
      line="${BASH_REMATCH[1]}${BASH_REMATCH[2]} (Skipped: ${reason:-it gave no reason})"
    fi
    printf '%s\n' "$line"
  done
}

# The cases of the unit tests that skipped themselves, each with the reason
# that GoogleTest printed above it.
skippedCases() {
  awk '
    / Skipped$/ { getline reason; next }
    /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ {
      printf "test: unit_tests skipped %s: %s\n", $4, reason
    }' "$log"
}

echo "test: running the tests (ctest)" >&2
status=0
ctest --test-dir "$build" --output-on-failure "$@" | withReasons || status=$?
[ -f "$log" ] && skippedCases
exit "$status"
