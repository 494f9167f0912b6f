#!/usr/bin/env bash
# Configures and builds the check into BUILD_DIR (default checks/words/build).
# It says when it starts and how long the build took, and on a terminal it
# shows the build's progress as it goes (elsewhere, as in CI logs, a line
# every 15 s); cmake's and the compiler's output go to BUILD_DIR/build.log
# and are shown only when the build fails. It installs nothing: tools/deps.sh
# does. Extra arguments go to cmake's configure step;
# CMAKE_BUILD_PARALLEL_LEVEL (default: the number of cores) sets how many
# jobs compile at once; BUILD_TARGETS (default: all) names the targets to
# build, separated by blanks. Exits 2 when BUILD_DIR cannot be made or
# written, 1 when the build fails.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
shown=${build#"$PWD"/}

for tool in cmake ninja; do
  if ! command -v "$tool" >/dev/null; then
    echo "build: $tool is not installed; run $here/tools/deps.sh first" >&2
    exit 2
  fi
done

# A folder that cannot be made or written (a checkout that another user
# owns) is one line that says what to do, not a failure of mkdir.
if ! mkdir -p "$build" 2>/dev/null || [ ! -w "$build" ]; then
  echo "build: cannot write the build folder $build: run the command" \
    "again with BUILD_DIR set to a folder you may write (put" \
    "BUILD_DIR=\$HOME/words-build in front of it), or work in a checkout" \
    "of your own" >&2
  exit 2
fi
log="$build/build.log"
: >"$log"
start=$SECONDS
[ -t 2 ] && tty=1 || tty=0

# Reads the build's output, keeps it in the log and reports ninja's "[N/M]"
# steps: in place on a terminal, else every 15 s.
progress() {
  local line last=$SECONDS
  while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\  ]] || continue
    if [ "$tty" = 1 ]; then
      printf '\rbuild: step %s of %s' "${BASH_REMATCH[1]}" \
        "${BASH_REMATCH[2]}" >&2
    elif ((SECONDS - last >= 15)); then
      last=$SECONDS
      echo "build: step ${BASH_REMATCH[1]} of ${BASH_REMATCH[2]}" >&2
    fi
  done
  [ "$tty" = 1 ] && printf '\r\033[K' >&2
  return 0
}

# Shows what the failed step printed, without ninja's progress lines.
failed() {
  grep -v '^\[[0-9]*/[0-9]*\] ' "$log" | tail -n 200 >&2 || true
  echo "build: $1 failed after $((SECONDS - start)) s; the whole log is $log" >&2
  exit 1
}

echo "build: configuring and building $shown with $jobs jobs" >&2
cmake -S "$here" -B "$build" -G Ninja "$@" >>"$log" 2>&1 ||
  failed "configuring"
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
# With pipefail the pipeline fails when the build does.
cmake --build "$build" -j "$jobs" "${targets[@]}" 2>&1 | progress ||
  failed "building"
echo "build: built in $((SECONDS - start)) s" >&2
