#!/usr/bin/env bash
# The largest files of a catalogue, each alone: for every one of the TOP
# largest files that the check reads, a catalogue that holds only that file
# (linked, not copied) and the catalogue's lists, timed with the check and
# with ripgrep on the same core in one hyperfine invocation. A file that
# costs the check far more than ripgrep shows here even when a whole run,
# spread over many cores, hides it. The first row is a catalogue without
# files: the start-up of both, which every other row includes.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: per_file.sh --root DIR [options]
  --root DIR        the catalogue whose files are timed
  --words FILE      the list of retired words (default DIR/retired-words)
  --top 30          how many of the largest files
  --runs 5          timed runs of each command
  --cpu 0           the processor both run on
Environment: WORDS, the words command (default checks/words/build/words).
EOF
}

here=$(cd "$(dirname "$0")" && pwd)
words_bin=${WORDS:-$here/../build/words}
root= words= top=30 runs=5 cpu=0
while [ $# -gt 0 ]; do
  case $1 in
    --root) root=$2; shift 2 ;;
    --words) words=$2; shift 2 ;;
    --top) top=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --cpu) cpu=$2; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    *) echo "per_file.sh: unknown argument $1" >&2; usage >&2; exit 2 ;;
  esac
done
[ -n "$root" ] || { usage >&2; exit 2; }
for tool in rg hyperfine taskset; do
  command -v "$tool" >/dev/null || {
    echo "per_file.sh: $tool is missing (apt-get install ripgrep hyperfine)" >&2
    exit 2
  }
done
[ -x "$words_bin" ] || { echo "per_file.sh: no words at $words_bin" >&2; exit 2; }
words=${words:-$root/retired-words}

source "$here/ripgrep_args.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
one=$work/one

# fresh: an empty catalogue at $one with the lists.
fresh() {
  rm -rf "$one"
  mkdir -p "$one/modules"
  cp "$words" "$one/retired-words"
  cp "$root/retired-lines" "$one/retired-lines"
}
fresh
rg_patterns "$one" "$work"

# time_one NAME SIZE: one row for the catalogue at $one.
time_one() {
  hyperfine -N -i --warmup 1 --runs "$runs" --export-json "$work/cell.json" \
    "taskset -c $cpu $(printf '%q' "$words_bin") $one" \
    "taskset -c $cpu rg $(printf '%q ' "${rg_select[@]}") -i -w -j1 -c -f $work/patterns $one/modules" \
    >/dev/null 2>"$work/hyperfine.err" || { cat "$work/hyperfine.err" >&2; exit 1; }
  python3 - "$work/cell.json" "$1" "$2" "$work/start" <<'EOF'
import json, os, sys
r = json.load(open(sys.argv[1]))["results"]
c, g = r[0]["mean"] * 1000, r[1]["mean"] * 1000
start = sys.argv[4]
if not os.path.exists(start):
    open(start, "w").write("%f %f" % (c, g))
    print("| %s | %s | %.1f | %.1f | %.2f× | |" % (sys.argv[2], sys.argv[3], c, g, c / g))
    sys.exit()
c0, g0 = map(float, open(start).read().split())
# Past the start-up: what the file itself costs each of them.
dc, dg = max(c - c0, 0.05), max(g - g0, 0.05)
x = dc / dg
b = "**" if x > 3 else ""
print("| %s | %s | %.1f | %.1f | %.2f× | %s%.2f×%s |" % (
    sys.argv[2], sys.argv[3], c, g, c / g, b, x, b))
EOF
}

echo "Each file alone on processor $cpu, $(wc -l <"$words") lines of retired words; mean of $runs runs in ms; the last column compares what each file adds to the start-up, bold over 3×."
echo
echo "| file | bytes | check | ripgrep | check / ripgrep | past the start-up |"
echo "|---|---|---|---|---|---|"
time_one "(no file: start-up)" 0
(cd "$root" && "$words_bin" --list-files . | sed 's|^\./||' |
  xargs -d '\n' stat -c '%s %n' | sort -rn | head -n "$top") |
while read -r size rel; do
  fresh
  mkdir -p "$one/$(dirname "$rel")"
  ln "$root/$rel" "$one/$rel" 2>/dev/null || cp "$root/$rel" "$one/$rel"
  time_one "$rel" "$size"
done
