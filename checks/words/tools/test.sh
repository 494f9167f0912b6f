#!/usr/bin/env bash
# Installs what is missing, builds the check and runs all its tests with
# ctest: the project's unit tests, the tests of these scripts and the test
# program over this catalogue. Extra arguments go to ctest.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/tools/deps.sh"
"$here/tools/build.sh"
echo "test: running the tests (ctest)" >&2
ctest --test-dir "$build" --output-on-failure "$@"
