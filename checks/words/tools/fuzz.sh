#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every target at once, each for
# SECONDS_PER_TARGET (default 60) on a fresh copy of its seed corpus in
# fuzz/corpus. Fails when a target finds an input that crashes, trips a
# sanitizer, breaks one of the target's properties, runs longer than 10 s or
# takes more than 2 GB; the input is left in the work directory's
# artifacts/TARGET/ and the target's log is shown.
#   tools/fuzz.sh [SECONDS_PER_TARGET]
# FUZZ_BUILD_DIR (default checks/words/build-fuzz) and FUZZ_WORK_DIR (default
# FUZZ_BUILD_DIR/work) say where to build and where to keep corpora and logs.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-$here/build-fuzz}
work=${FUZZ_WORK_DIR:-$build/work}

targets=(script_strings json_strings lists match go_strings report)

"$here/tools/deps.sh" clang libclang-rt-14-dev
BUILD_DIR="$build" BUILD_TARGETS="${targets[*]/#/fuzz_}" \
  "$here/tools/build.sh" -DCMAKE_CXX_COMPILER=clang++ -DWORDS_FUZZ=ON

# Each target with the longest input it is given: enough for the reader's
# deepest nesting (json_strings) and for many lines and literals; the list
# reader's input expands runs, so short inputs reach its longest lines.
declare -A max_len=([script_strings]=16384 [json_strings]=32768 [lists]=4096
                    [match]=8192 [go_strings]=16384 [report]=4096)

rm -rf "$work"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/corpus/$t" "$work/artifacts/$t"
  cp "$here/fuzz/corpus/$t/"* "$work/corpus/$t/"
  "$build/fuzz/fuzz_$t" "$work/corpus/$t" \
    -max_total_time="$seconds" -max_len="${max_len[$t]}" \
    -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/$t/" >"$work/$t.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  t=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$t.log")
    echo "fuzz: $t: ${runs:-?} runs, ${rate:-?} exec/s, no finding"
  else
    failed=1
    echo "fuzz: $t: FINDING (log $work/$t.log, input in $work/artifacts/$t/)" >&2
    tail -n 60 "$work/$t.log" >&2
  fi
done
exit "$failed"
