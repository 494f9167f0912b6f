#!/usr/bin/env bash
# Configures and builds the check into BUILD_DIR (default checks/words/build),
# quietly: the build's output is shown only when it fails. Extra arguments go
# to cmake's configure step.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
mkdir -p "$build"
log="$build/build.log"
if ! { cmake -S "$here" -B "$build" -G Ninja "$@" &&
       cmake --build "$build" -j "$(nproc)"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "build failed; the log is $log" >&2
  exit 1
fi
