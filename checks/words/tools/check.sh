#!/usr/bin/env bash
# The main job: installs what is missing, builds the check and runs its test
# program from checks/words, so that it checks this catalogue. Exits with
# the test program's status.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh"
"$here/tools/build.sh"
cd "$here"
exec "${BUILD_DIR:-$here/build}/words_test" "$@"
