#!/usr/bin/env bash
# The words command beside ripgrep, as a user would compare them: whole runs
# over the same files for the same words and daemon's lines, both pinned
# with taskset to the same cores (all of them, two, one), each pair timed in
# one hyperfine invocation, beside `cat` of the same files on one core, the
# floor of reading them. The rows are the catalogue of real code that
# real_catalogue.sh builds (its lists of 10 words, of 500 words that occur
# in its strings, so that thousands of findings result, and of 500 that
# occur nowhere) and clean synthetic catalogues (gen_catalogue.py) with 10
# and 505 words. Prints a Markdown table and the share of processor time
# that the host stole meanwhile. run_bench.sh times the stages; this times
# what users run.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: side_by_side.sh [options]
  --real DIR              the catalogue of real code (real_catalogue.sh DIR);
                          without it, its rows are left out
  --real-lists "10 500 none"
                          its lists DIR/retired-words.N, each a row
  --synthetic "200:10 1000:10 1000:505"
                          synthetic catalogues as MB:WORDS, each a row
  --runs 3                timed runs of each command in a cell
  --cache DIR             where synthetic catalogues are kept (default
                          $WORDS_BENCH_CACHE or /tmp/words-bench)
Environment: WORDS, the words command (default checks/words/build/words).
EOF
}

here=$(cd "$(dirname "$0")" && pwd)
words_bin=${WORDS:-$here/../build/words}
real=
real_lists="10 500 none"
synthetic="200:10 1000:10 1000:505"
runs=3
cache=${WORDS_BENCH_CACHE:-/tmp/words-bench}
while [ $# -gt 0 ]; do
  case $1 in
    --real) real=$2; shift 2 ;;
    --real-lists) real_lists=$2; shift 2 ;;
    --synthetic) synthetic=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "side_by_side.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
  esac
done
for tool in rg hyperfine taskset /usr/bin/time; do
  if ! command -v "$tool" >/dev/null; then
    echo "side_by_side.sh: $tool is missing; install ripgrep and hyperfine" \
         "(apt-get install ripgrep hyperfine time)" >&2
    exit 2
  fi
done
[ -x "$words_bin" ] || { echo "side_by_side.sh: no words at $words_bin" >&2; exit 2; }

source "$here/ripgrep_args.sh"
work=$(mktemp -d)
if [ -n "$real" ]; then
  cp "$real/retired-words" "$work/retired-words.real"
  trap 'cp "$work/retired-words.real" "$real/retired-words"; rm -rf "$work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi

cores=$(nproc)
say() { echo "side_by_side: $*" >&2; }

# synthetic_dir MB: the clean synthetic catalogue of MB, made when missing
# (run_bench.sh keeps its catalogues under the same names).
synthetic_dir() {
  local gen_hash dir
  gen_hash=$(cat "$here"/gen_catalogue.py "$here"/catalogue_*.py | sha1sum |
             cut -c1-8)
  dir=$cache/s1-${1}mb-f0-$gen_hash
  if [ ! -f "$dir/bench-manifest.json" ]; then
    say "generating $dir"
    rm -rf "$dir.tmp"
    mkdir -p "$cache"
    python3 "$here/gen_catalogue.py" --seed 1 --size "$1" --findings 0 \
      --words 10 --lines 100 "$dir.tmp" >&2
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

# quoted ARG...: the arguments as one command line for hyperfine.
quoted() { printf '%q ' "$@"; }

# cell CPUS JOBS DIR: times the check and ripgrep on processors CPUS, ripgrep
# with JOBS threads; prints "check_mean rg_mean".
cell() {
  local cpus=$1 jobs=$2 dir=$3
  hyperfine -N -i --warmup 1 --runs "$runs" --export-json "$work/cell.json" \
    --command-name check --command-name rg \
    "$(quoted taskset -c "$cpus" "$words_bin" "$dir")" \
    "$(quoted taskset -c "$cpus" rg "${rg_select[@]}" "${rg_match[@]}" \
       -j"$jobs" -c -f "$work/patterns" "$dir/modules")" \
    >/dev/null 2>"$work/hyperfine.err" || { cat "$work/hyperfine.err" >&2; exit 1; }
  python3 -c 'import json, sys
r = json.load(open(sys.argv[1]))["results"]
print("%.3f %.3f" % (r[0]["mean"], r[1]["mean"]))' "$work/cell.json"
}

# cat_time DIR: the mean time of cat over the files the check reads, on one
# processor.
cat_time() {
  hyperfine --warmup 1 --runs "$runs" --export-json "$work/cat.json" \
    "cd $(quoted "$1") && taskset -c 0 xargs -d '\n' cat <$(quoted "$work/files") >/dev/null" \
    >/dev/null 2>"$work/hyperfine.err" || { cat "$work/hyperfine.err" >&2; exit 1; }
  python3 -c 'import json, sys
print("%.3f" % json.load(open(sys.argv[1]))["results"][0]["mean"])' \
    "$work/cat.json"
}

# peaks DIR: the peak resident memory of one run of the check and of
# ripgrep on all cores, as "CHECK / RG MB".
peaks() {
  local dir=$1 check rg
  check=$(/usr/bin/time -f %M "$words_bin" "$dir" 2>&1 >/dev/null | tail -n 1)
  rg=$(/usr/bin/time -f %M rg "${rg_select[@]}" "${rg_match[@]}" -c \
       -f "$work/patterns" "$dir/modules" 2>&1 >/dev/null | tail -n 1)
  echo "$((check / 1024)) / $((rg / 1024)) MB"
}

# ratio CHECK RG: "CHECK / RG s R×", R in bold where the check is slower.
ratio() {
  awk -v c="$1" -v r="$2" 'BEGIN {
    x = c / r; b = x > 1.0 ? "**" : ""
    printf "%.3f / %.3f s %s%.2f×%s", c, r, b, x, b }'
}

# row NAME DIR: one line of the table for the catalogue at DIR with the
# retired-words it holds now.
row() {
  local name=$1 dir=$2 summary found all two one cat_s
  rg_patterns "$dir" "$work"
  "$words_bin" --list-files "$dir" >"$work/files"
  xargs -d '\n' cat <"$work/files" >/dev/null  # page cache
  summary=$("$words_bin" "$dir" 2>&1 | tail -n 1 || true)
  say "$name: $summary"
  # The findings of the first kind that has any, or none.
  case $summary in
    *"none in the"*) found=none ;;
    *) found=$(awk '{ print $2 }' <<<"$summary") ;;
  esac
  all=$(cell "0-$((cores - 1))" "$cores" "$dir")
  two=$(cell 0-1 2 "$dir")
  one=$(cell 0 1 "$dir")
  cat_s=$(cat_time "$dir")
  # shellcheck disable=SC2086  # each cell is two words: check, ripgrep
  printf '| %s | %s | %s | %s | %s | %s s | %s |\n' "$name" "$found" \
    "$(ratio $all)" "$(ratio $two)" "$(ratio $one)" "$cat_s" "$(peaks "$dir")"
}

cpu_times() { awk '/^cpu / { print $2 + $3 + $4, $9 }' /proc/stat; }
read -r busy_before steal_before <<<"$(cpu_times)"
echo "Measured $(date -u '+%Y-%m-%d %H:%M UTC') on $cores cores" \
     "($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'))," \
     "load $(cut -d' ' -f1-3 /proc/loadavg) at the start; $(rg --version |
     head -n 1), $(hyperfine --version); mean of $runs runs after one warm-up."
echo
echo "| catalogue, list | findings | $cores cores: check / ripgrep |" \
     "2 cores | 1 core (rg -j1) | \`cat\` of the files, 1 core |" \
     "peak memory, all cores: check / ripgrep |"
echo "|---|---|---|---|---|---|---|"
if [ -n "$real" ]; then
  rg_match=(-i -w)
  for list in $real_lists; do
    cp "$real/retired-words.$list" "$real/retired-words"
    label="$list words"
    [ "$list" = none ] && label="500 words found nowhere"
    row "real code, $label" "$real"
  done
fi
rg_match=(-w)
for cell in $synthetic; do
  size=${cell%%:*} count=${cell#*:}
  dir=$(synthetic_dir "$size")
  python3 "$here/gen_catalogue.py" --lists-only --words "$count" \
    --lines 100 "$dir"
  row "synthetic $size MB, $count words" "$dir"
done
read -r busy_after steal_after <<<"$(cpu_times)"
awk -v b=$((busy_after - busy_before)) -v s=$((steal_after - steal_before)) \
  'BEGIN { if (b + s > 0) printf "\nStolen by the host while the runs wanted the processors: %.1f%% of their processor time.\n", 100 * s / (b + s) }'
