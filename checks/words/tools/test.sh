#!/usr/bin/env bash
# Installs what is missing, builds the check and runs all its tests: the
# project's unit tests and the test program over this catalogue.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/tools/deps.sh"
"$here/tools/build.sh"
ctest --test-dir "$build" --output-on-failure
