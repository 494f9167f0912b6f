#!/usr/bin/env bash
# The benchmark of whole runs of the words command over synthetic catalogues
# (gen_catalogue.py), side by side in one invocation so that their ratios
# mean something on a noisy machine. For each size and word count it times:
#   extract         walk, read and extract, no matching
#                   (words_stages extract ROOT)
#   check           the full check: words ROOT
#   check1          the same on one core (taskset -c 0)
#   extract1        extract on one core
#   straightforward every expression over every string, one after another
#                   (words_stages straightforward ROOT)
#   rg, rg1         ripgrep over the same files for the same words and
#                   daemon's lines, on all cores and on one: the yardstick of
#                   reading and scanning every byte once
#   rgF             ripgrep on all cores for the same entries as fixed
#                   strings with case kept: the floor of that yardstick
# and reports wall time, MB/s of the module bytes the check reads, strings
# per second (the catalogue's manifest knows how many strings there are, so
# runs that end with findings have the figure too), CPU use and peak memory.
# The catalogues are cached and reused; the words command is WORDS or
# checks/words/build/words, and words_stages (built beside it when Google
# Benchmark is installed) is STAGES or the one beside WORDS. With
# --catalogue DIR it times one catalogue that is already built
# (real_catalogue.sh makes one of real code) with each of its lists
# retired-words.N in turn, the check on all cores and on one (check1),
# against ripgrep looking for the words whole and without case (-i -w).
set -euo pipefail

usage() {
  cat <<'EOF'
usage: run_bench.sh [options]
  --sizes "10 100 500"    MB of module sources of each catalogue
  --words "10 500 1000"   entries of retired-words, each tried on every size
  --lines 100             entries of retired-lines
  --modes "extract check straightforward rg rg1 rgF"
                          (check1 and extract1, the check and extraction on
                          one core, are run when named)
  --seed 1                the catalogues' seed
  --findings 0            retired words and daemon's lines put into strings;
                          0 (clean) lets both matchers run over every string
  --repeat 1              runs of each; the median wall time is reported
  --cache DIR             where catalogues are kept (default
                          $WORDS_BENCH_CACHE or /tmp/words-bench)
  --catalogue DIR         time DIR instead of synthetic catalogues; --words
                          then names its lists DIR/retired-words.WORDS
                          (default "500 10 none"), each copied to
                          DIR/retired-words for its runs, and --modes
                          defaults to "check check1 rg rg1"
Environment: WORDS, the words command (default checks/words/build/words);
STAGES, words_stages (default: beside WORDS).
EOF
}

here=$(cd "$(dirname "$0")" && pwd)
words_dir=$(cd "$here/.." && pwd)
words_bin=${WORDS:-$words_dir/build/words}
stages_bin=${STAGES:-$(dirname "$words_bin")/words_stages}
sizes="10 100 500"
word_counts=
lines=100
modes=
seed=1
given=
findings=0
repeat=1
cache=${WORDS_BENCH_CACHE:-/tmp/words-bench}

while [ $# -gt 0 ]; do
  case $1 in
    --sizes) sizes=$2; shift 2 ;;
    --words) word_counts=$2; shift 2 ;;
    --lines) lines=$2; shift 2 ;;
    --modes) modes=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --findings) findings=$2; shift 2 ;;
    --repeat) repeat=$2; shift 2 ;;
    --cache) cache=$2; shift 2 ;;
    --catalogue) given=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "run_bench.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
  esac
done

if [ -n "$given" ]; then
  if [ ! -f "$given/bench-manifest.json" ]; then
    echo "run_bench.sh: $given has no bench-manifest.json; build it with" \
         "checks/words/bench/real_catalogue.sh $given" >&2
    exit 2
  fi
  sizes=given
  word_counts=${word_counts:-500 10 none}
  modes=${modes:-check check1 rg rg1}
  # The check finds a word only where it stands whole, in any case.
  rg_match=(-i -w)
else
  word_counts=${word_counts:-10 500 1000}
  modes=${modes:-extract check straightforward rg rg1 rgF}
  # Whole words, as the check finds them; the words' patterns say (?i).
  rg_match=(-w)
fi

if [ ! -x "$words_bin" ]; then
  echo "run_bench.sh: no words command at $words_bin; build it with" \
       "checks/words/tools/build.sh or set WORDS" >&2
  exit 2
fi
if [[ " $modes " =~ " "(extract|extract1|straightforward)" " ]] &&
   [ ! -x "$stages_bin" ]; then
  echo "run_bench.sh: no words_stages at $stages_bin; install Google" \
       "Benchmark (libbenchmark-dev) and build again, or set STAGES" >&2
  exit 2
fi
if [ ! -x /usr/bin/time ] || ! command -v rg >/dev/null; then
  "$words_dir/tools/deps.sh" time ripgrep
fi

gen=$here/gen_catalogue.py
# A catalogue depends on the generator's sources: a changed generator makes
# a new one instead of reusing a stale one.
gen_hash=$(cat "$here"/gen_catalogue.py "$here"/catalogue_*.py | sha1sum |
           cut -c1-8)
work=$(mktemp -d)
# A catalogue given gets back the retired-words it had, however the run ends.
if [ -n "$given" ]; then
  cp "$given/retired-words" "$work/retired-words.given"
  trap 'cp "$work/retired-words.given" "$given/retired-words"
        rm -rf "$work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi
results=$work/results.tsv
: >"$results"

# Prints the path of the catalogue of $1 MB, generating it when missing.
catalogue() {
  [ -n "$given" ] && { echo "$given"; return; }
  local dir=$cache/s$seed-${1}mb-f$findings-$gen_hash
  if [ ! -f "$dir/bench-manifest.json" ]; then
    rm -rf "$dir.tmp"
    mkdir -p "$cache"
    python3 "$gen" --seed "$seed" --size "$1" --findings "$findings" \
      --words 10 --lines "$lines" "$dir.tmp" >&2
    mv "$dir.tmp" "$dir"
  fi
  echo "$dir"
}

# manifest DIR KEY...: the values of the catalogue's manifest at KEY (a.b
# for a key inside another), tab-separated.
manifest() {
  python3 - "$@" <<'EOF'
import json, sys
m = json.load(open(sys.argv[1] + "/bench-manifest.json", encoding="utf-8"))
values = []
for key in sys.argv[2:]:
    v = m
    for part in key.split("."):
        v = v[part]
    values.append(str(v))
print("\t".join(values))
EOF
}

# rg_patterns and rg_select: what ripgrep looks for, and in which files.
source "$here/ripgrep_args.sh"

# run_once DIR MODE: runs MODE once in DIR; prints "wall cpu rss status".
run_once() {
  local dir=$1 mode=$2 cmd
  case $mode in
    extract) cmd=("$stages_bin" extract "$dir") ;;
    extract1) cmd=(taskset -c 0 "$stages_bin" extract "$dir") ;;
    check) cmd=("$words_bin" "$dir") ;;
    check1) cmd=(taskset -c 0 "$words_bin" "$dir") ;;
    straightforward) cmd=("$stages_bin" straightforward "$dir") ;;
    rg) cmd=(rg "${rg_select[@]}" "${rg_match[@]}" -c -f "$work/patterns"
             "$dir/modules") ;;
    rg1) cmd=(rg "${rg_select[@]}" "${rg_match[@]}" -j1 -c
              -f "$work/patterns" "$dir/modules") ;;
    rgF) cmd=(rg "${rg_select[@]}" -c -F -f "$work/fixed" "$dir/modules") ;;
    *) echo "run_bench.sh: unknown mode $mode" >&2; exit 2 ;;
  esac
  local began=$EPOCHREALTIME status=0
  /usr/bin/time -v -o "$work/time" "${cmd[@]}" >"$work/out" 2>"$work/err" ||
    status=$?
  local ended=$EPOCHREALTIME
  awk -v began="$began" -v ended="$ended" -v status="$status" -F': ' '
    /User time/ { cpu += $2 } /System time/ { cpu += $2 }
    /Maximum resident set size/ { rss = $2 }
    END { printf "%.4f %.3f %d %d\n", ended - began, cpu, rss, status }
  ' "$work/time"
}

# What a run of the words command said, for the table's note: the summary
# line (the last line it printed) or its fault.
run_note() {
  if [ -s "$work/err" ]; then head -c 120 "$work/err" | head -n 1
  else tail -n 1 "$work/out"; fi
}

echo "# words benchmark: $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores," \
     "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')" >&2
echo "# words: $words_bin; $(rg --version | head -n 1)" >&2

# The processor time of the whole machine, from /proc/stat: user, nice,
# system and steal (time that a virtual machine's host gave to others while
# this one wanted to run). Steal slows the runs on all cores most, so the
# report says how much of it there was.
cpu_times() {
  awk '/^cpu / { print $2 + $3 + $4, $9 }' /proc/stat 2>/dev/null || echo "0 0"
}
read -r busy_before steal_before <<<"$(cpu_times)"

for size in $sizes; do
  dir=$(catalogue "$size")
  read -r bytes files strings modules <<<"$(manifest "$dir" module_bytes \
    files strings modules)"
  echo "# catalogue $dir: $bytes module bytes, $files files, $strings" \
       "strings, $modules modules" >&2
  [ -n "$given" ] && size=$(( bytes / 1000000 ))
  # The generator's plan, ripgrep's globs and the check must agree on the
  # files read; the check says which it reads.
  # (it names them from the root given, ripgrep from the catalogue)
  "$words_bin" --list-files "$dir" | while IFS= read -r f; do
    printf '%s\n' "${f#"$dir"/}"
  done | sort >"$work/check-files"
  (cd "$dir" && rg "${rg_select[@]}" --files modules) | sort >"$work/rg-files"
  if [ "$(wc -l <"$work/check-files")" != "$files" ] ||
     ! cmp -s "$work/check-files" "$work/rg-files"; then
    echo "# warning: the check reads $(wc -l <"$work/check-files") files," \
         "the generator planned $files, ripgrep selects" \
         "$(wc -l <"$work/rg-files")" >&2
  fi
  # Every run finds the files in the page cache.
  find "$dir/modules" -type f -print0 | xargs -0 cat >/dev/null
  for count in $word_counts; do
    if [ -n "$given" ]; then
      cp "$dir/retired-words.$count" "$dir/retired-words"
    else
      python3 "$gen" --lists-only --words "$count" --lines "$lines" "$dir"
    fi
    rg_patterns "$dir" "$work"
    expected=$(manifest "$dir" expected.status expected.word_findings \
      expected.line_findings)
    for mode in $modes; do
      : >"$work/runs"
      for _ in $(seq "$repeat"); do
        echo "$(run_once "$dir" "$mode") $(run_note | tr '\t' ' ')" \
          >>"$work/runs"
      done
      # The median run by wall time, and the highest peak of all runs.
      run=$(sort -n -k1,1 "$work/runs" | sed -n "$(( (repeat + 1) / 2 ))p")
      peak=$(sort -n -k3,3 "$work/runs" | tail -n 1 | cut -d' ' -f3)
      read -r wall cpu _ status note <<<"$run"
      [[ $mode == rg* ]] && note=
      printf '%s\t' "$size" "$count" "$lines" "$mode" "$wall" "$cpu" \
        "$peak" "$status" "$bytes" "$strings" "$files" "$expected" \
        >>"$results"
      printf '%s\n' "$note" >>"$results"
      echo "# $size MB, $count words, $mode: ${wall}s" >&2
    done
  done
done

python3 "$here/bench_report.py" "$results"
read -r busy_after steal_after <<<"$(cpu_times)"
awk -v b=$((busy_after - busy_before)) -v s=$((steal_after - steal_before)) \
  'BEGIN { if (b + s > 0) printf "\nStolen by the host while the runs wanted the processors: %.0f%% of their processor time.\n", 100 * s / (b + s) }'
