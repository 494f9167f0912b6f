#!/usr/bin/env bash
# Keeps the sample output of the README and of CONTRIBUTING.md true: each
# indented block that follows a
# line "<!-- sample: run -->" begins with "$ COMMAND", a command run from
# the repository's root, and shows what it printed (both streams); the
# block after "<!-- sample: main-job -->" shows what the main job,
# tools/check.sh, printed (its "deps:" lines come from a fresh machine and
# stay as they are). With --write the blocks are written anew from real
# runs (the main job with a fresh build folder, so that its steps and times
# are real); without, each block is compared with a run in its shape
# (every number as N, and without the build's progress lines, whose count
# depends on speed), and every block that differs is shown, status 1.
#   tools/readme_samples.sh [--write]
# BUILD_DIR (default checks/words/build) is the build that the check uses.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
repo=$(cd "$here/../.." && pwd)
write=0
[ "${1:-}" = --write ] && write=1
tmp=$(mktemp -d "${TMPDIR:-/tmp}/words-samples.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

# shape: a sample's lines with every number as N and no progress lines.
shape() {
  sed -E 's/[0-9]+/N/g' | grep -v '^build: step N of N$' || true
}

# runOf KIND FIRST: what the sample of KIND shows today, given its first
# line FIRST (without the indent).
runOf() {
  local kind=$1 first=$2
  if [ "$kind" = run ]; then
    printf '%s\n' "$first"
    (cd "$repo" && bash -c "${first#\$ }" 2>&1 </dev/null) || true
    return
  fi
  if [ "$write" = 1 ]; then
    # A build folder of its own, named as the default one in the sample.
    (cd "$repo" &&
      BUILD_DIR=$here/build-sample "$here/tools/check.sh" 2>&1 </dev/null |
      sed "s|checks/words/build-sample|checks/words/build|") || true
    rm -rf "$here/build-sample"
  else
    (cd "$repo" && "$here/tools/check.sh" 2>&1 </dev/null) || true
  fi
}

differ=0
kind=
block=()
# Ends the block gathered in `block` (of sample `kind`): writes it, or the
# run's output in its place, and compares the two.
endBlock() {
  local line want=$tmp/want got=$tmp/got
  printf '%s\n' "${block[@]}" | sed 's/^    //' >"$want"
  runOf "$kind" "$(head -n 1 "$want")" >"$got"
  if [ "$kind" = main-job ]; then
    { grep '^deps: ' "$want" || true; grep -v '^deps: ' "$got" || true; } \
      >"$tmp/joined"
    mv "$tmp/joined" "$got"
  fi
  if [ "$write" = 1 ]; then
    sed 's/^/    /' "$got" >>"$out"
  else
    printf '%s\n' "${block[@]}" >>"$out"
    if ! cmp -s <(shape <"$want") <(shape <"$got"); then
      differ=1
      echo "readme_samples: the sample '$(head -n 1 "$want")' no longer" \
        "matches what it shows today:" >&2
      diff <(shape <"$want") <(shape <"$got") | sed 's/^/  /' >&2 || true
    fi
  fi
  block=()
  kind=
}

# samplesOf FILE: each sample of FILE checked, or written anew.
samplesOf() {
  local readme=$1 state=text line
  out=$tmp/sampled
  : >"$out"
  while IFS= read -r line || [ -n "$line" ]; do
    case $state in
      text)
        printf '%s\n' "$line" >>"$out"
        if [[ $line =~ ^'<!-- sample: '(run|main-job)' -->'$ ]]; then
          kind=${BASH_REMATCH[1]}
          state=gap
        fi
        ;;
      gap)
        printf '%s\n' "$line" >>"$out"
        [ -z "$line" ] && state=block
        ;;
      block)
        if [[ $line == "    "* ]]; then
          block+=("$line")
          continue
        fi
        endBlock
        printf '%s\n' "$line" >>"$out"
        state=text
        ;;
    esac
  done <"$readme"
  if [ "$state" = block ]; then endBlock; fi
  if [ "$write" = 1 ]; then
    cp "$out" "$readme"
    echo "readme_samples: wrote the samples of $readme from real runs" >&2
  fi
}

for file in "$repo/README.md" "$here/CONTRIBUTING.md"; do
  samplesOf "$file"
done
[ "$write" = 1 ] && exit 0
[ "$differ" = 0 ] || exit 1
echo "readme_samples: every sample of the README and CONTRIBUTING.md" \
  "matches what it shows" >&2
