#!/usr/bin/env bash
# The main job: installs what is missing, builds the check and runs its test
# program from checks/words, so that it checks this catalogue. Each step
# says what it does on standard error; the test program's own lines (the
# check's summary or findings, the verdict) follow. Exits with the first
# failed step's status or the test program's.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/tools/deps.sh"
"$here/tools/build.sh"
echo "check: running the test program in ${here#"$PWD"/}" >&2
cd "$here"
exec "${BUILD_DIR:-$here/build}/words_test" "$@"
